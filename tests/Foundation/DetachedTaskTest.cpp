// Tasks that nobody awaits: whatever they throw is logged, reaches the error sink and is followed by
// the owner's recovery; a task that ends well leaves no trace.
#include "Dictation/CapturedLog.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/ErrorSink.h"
#include "Foundation/Log.h"
#include "Foundation/VantuError.h"
#include "Support/TestSupport.h"

#include <QFuture>
#include <QPromise>
#include <qcorofuture.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vantu;
using namespace vantu::test;

namespace {

VANTU_LOGGING_CATEGORY(lcDetachedTaskTest, "DetachedTaskTest")

// A step the test lets finish when it chooses: the task under test waits on it.
struct Gate {
    QPromise<void> promise;
    QFuture<void> future;
    Gate()
    {
        future = promise.future();
        promise.start();
    }
    void open() { promise.finish(); }
};

struct SinkRecord {
    QString description;
    QString origin;
};

class DetachedTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ErrorSink::setHandler([this](const std::exception& error, const QString& origin) {
            sunk.append({describe(error), origin});
            events.append(QStringLiteral("sink"));
        });
    }
    void TearDown() override { ErrorSink::setHandler({}); }

    std::function<void()> recovery()
    {
        return [this] { events.append(QStringLiteral("recovery")); };
    }

    QStringList criticalLines(const QString& category) const
    {
        QStringList found;
        for (const CapturedLog::Line& line : log.lines()) {
            if (line.type == QtCriticalMsg && line.category == QStringLiteral("ai.vantu.app.") + category)
                found.append(line.message);
        }
        return found;
    }

    CapturedLog log;
    QList<SinkRecord> sunk;
    QStringList events;
};

// A task that waits on the gate (or not), then throws what `fail` throws, or ends well.
QCoro::Task<void> step(QFuture<void> gate, bool waits, std::function<void()> fail)
{
    if (waits)
        co_await gate;
    if (fail)
        fail();
}

} // namespace

TEST_F(DetachedTaskTest, WhatATaskThrowsIsLoggedSunkAndRecoveredFrom)
{
    struct Case {
        const char* name;
        bool waits; // throws after a suspension, or at once (before runDetached has it)
        std::function<void()> fail;
        QString description;
    };
    const Case cases[] = {
        {"an application error after a wait", true, [] { throw VantuError(QStringLiteral("無法連線")); }, QStringLiteral("無法連線")},
        {"a standard exception at once", false, [] { throw std::runtime_error("vector too long"); }, QStringLiteral("vector too long")},
        {"something that is no std::exception", true, [] { throw 42; },
         QStringLiteral("an exception of a type that is not std::exception")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        sunk.clear();
        events.clear();
        Gate gate;

        runDetached(step(gate.future, c.waits, c.fail), recovery(), QStringLiteral("Uploader.send"), &lcDetachedTaskTest);
        if (c.waits) {
            EXPECT_TRUE(events.isEmpty()) << "reported before the task failed";
            gate.open();
        }
        ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));

        // Reported once, then recovered from, in that order.
        EXPECT_EQ(events, (QStringList{QStringLiteral("sink"), QStringLiteral("recovery")}));
        ASSERT_EQ(sunk.size(), 1);
        EXPECT_EQ(sunk.first().description, c.description);
        EXPECT_EQ(sunk.first().origin, QStringLiteral("Uploader.send"));
        EXPECT_EQ(criticalLines(QStringLiteral("DetachedTaskTest")),
                  QStringList{QStringLiteral("Task Uploader.send failed: %1").arg(c.description)});
    }
}

TEST_F(DetachedTaskTest, ATaskThatEndsWellIsNeitherReportedNorRecoveredFrom)
{
    Gate gate;
    bool finished = false;
    runDetached(step(gate.future, true, [&] { finished = true; }), recovery(), QStringLiteral("Uploader.send"));
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    QCoreApplication::processEvents();

    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(DetachedTaskTest, AFailingRecoveryOrSinkIsLoggedAndGoesNoFurther)
{
    // The sink itself throws: the failure is still logged and the recovery still runs.
    ErrorSink::setHandler([](const std::exception&, const QString&) { throw std::runtime_error("sink broken"); });
    bool recovered = false;
    runDetached(step({}, false, [] { throw std::runtime_error("first"); }), [&] { recovered = true; },
                QStringLiteral("Uploader.send"));
    EXPECT_TRUE(recovered);
    EXPECT_EQ(criticalLines(QStringLiteral("Task")), QStringList{QStringLiteral("Task Uploader.send failed: first")});
    EXPECT_TRUE(log.contains(QStringLiteral("ErrorSink"), QtWarningMsg,
                             QStringLiteral("Failed to report an error of Uploader.send: sink broken")));

    // The recovery throws: logged and reported in turn, never thrown out of the task.
    SetUp();
    log.clear();
    runDetached(step({}, false, [] { throw std::runtime_error("first"); }), [] { throw std::runtime_error("second"); },
                QStringLiteral("Uploader.send"));
    EXPECT_EQ(criticalLines(QStringLiteral("Task")),
              (QStringList{QStringLiteral("Task Uploader.send failed: first"),
                           QStringLiteral("Task Uploader.send failed to recover: second")}));
    ASSERT_EQ(sunk.size(), 2);
    EXPECT_EQ(sunk.at(1).description, QStringLiteral("second"));
}

TEST_F(DetachedTaskTest, AnAwaitedSupervisedTaskEndsAfterItsRecoveryAndNeverThrows)
{
    Gate gate;
    bool awaitedEnd = false;
    [](QFuture<void> opened, bool& ended, std::function<void()> recovery) -> QCoro::Task<void> {
        QCoro::Task<void> task = supervised(step(opened, true, [] { throw std::runtime_error("lost"); }),
                                            std::move(recovery), QStringLiteral("Uploader.send"));
        co_await std::move(task);
        ended = true;
    }(gate.future, awaitedEnd, recovery());
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return awaitedEnd; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("sink"), QStringLiteral("recovery")}));
}

TEST(Describe, ApplicationErrorsGiveTheirDescriptionOthersTheirMessage)
{
    EXPECT_EQ(describe(VantuError(QStringLiteral("尚未登入"))), QStringLiteral("尚未登入"));
    EXPECT_EQ(describe(std::runtime_error("délai dépassé")), QStringLiteral("délai dépassé"));
}
