#include "Foundation/Clock.h"
#include "Foundation/TestClock.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <qcorotask.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using vantu::Clock;
using vantu::TestClock;
using vantu::Timer;

TEST(TestClock, RepeatingTimerFiresOncePerPeriod)
{
    TestClock clock;
    const QDateTime start = clock.now();
    std::unique_ptr<Timer> timer(clock.createTimer());
    QList<qint64> firedAt;
    QObject::connect(timer.get(), &Timer::timeout, [&] { firedAt << start.secsTo(clock.now()); });
    timer->start(300s);
    clock.advance(601s);
    EXPECT_EQ(firedAt, (QList<qint64>{300, 600}));
    EXPECT_EQ(start.secsTo(clock.now()), 601);
    timer->stop();
    clock.advance(1000s);
    EXPECT_EQ(firedAt.size(), 2);
}

TEST(TestClock, DueTimersFireInOrderOfTheirDueTime)
{
    TestClock clock;
    QStringList order;
    Timer* late = clock.createTimer();
    Timer* early = clock.createTimer();
    late->setSingleShot(true);
    early->setSingleShot(true);
    QObject::connect(late, &Timer::timeout, [&] { order << QStringLiteral("late"); });
    QObject::connect(early, &Timer::timeout, [&] { order << QStringLiteral("early"); });
    late->start(5s);
    early->start(2s);
    clock.advance(10s);
    EXPECT_EQ(order, (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
    EXPECT_FALSE(early->isActive());
    delete late;
    delete early;
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(TestClock, SingleShotIsDroppedWithItsContext)
{
    TestClock clock;
    int calls = 0;
    auto* context = new QObject;
    clock.singleShot(1s, context, [&] { ++calls; });
    QObject kept;
    clock.singleShot(1s, &kept, [&] { calls += 10; });
    delete context;
    clock.advance(2s);
    EXPECT_EQ(calls, 10);
}

namespace {

QCoro::Task<void> waitFor(Clock& clock, std::chrono::milliseconds duration, bool& resumed)
{
    co_await clock.delay(duration);
    resumed = true;
}

QCoro::Task<void> waitTenSeconds(Clock& clock, bool& resumed)
{
    return waitFor(clock, 10s, resumed);
}

} // namespace

TEST(TestClock, DelayResumesOnlyOnceTheClockPassesIt)
{
    vantu::test::ScopedTestClock scoped;
    bool resumed = false;
    auto task = waitTenSeconds(Clock::shared(), resumed);
    QCoreApplication::processEvents();
    scoped->advance(9999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
    scoped->advance(1ms);
    EXPECT_TRUE(vantu::test::waitUntil([&] { return resumed; }, 5s));
}

TEST(TestClock, SleepReturnsAsTimeIsAdvanced)
{
    TestClock clock;
    std::atomic<bool> shortWoke{false};
    std::atomic<bool> longWoke{false};
    std::thread shortSleeper([&] {
        clock.sleep(300ms);
        shortWoke = true;
    });
    std::thread longSleeper([&] {
        clock.sleep(500ms);
        longWoke = true;
    });
    ASSERT_TRUE(clock.waitForSleepers(2));
    // Past the short sleep, short of the long one: the short sleeper returning shows that the
    // advance woke the sleepers; the long one goes back to sleep.
    clock.advance(499ms);
    shortSleeper.join();
    EXPECT_TRUE(shortWoke);
    EXPECT_EQ(clock.sleepingThreads(), 1);
    EXPECT_FALSE(longWoke);
    clock.advance(1ms);
    longSleeper.join();
    EXPECT_TRUE(longWoke);
    EXPECT_EQ(clock.sleepingThreads(), 0);
}

TEST(SystemClock, DelayWaitsForRealTime)
{
    bool resumed = false;
    const QDateTime before = QDateTime::currentDateTime();
    // A short real delay, waited out, so that the coroutine ends within the test.
    auto task = waitFor(Clock::shared(), 100ms, resumed);
    QCoreApplication::processEvents();
    EXPECT_FALSE(resumed);
    EXPECT_LE(before.msecsTo(Clock::shared().now()), 5000);
    EXPECT_TRUE(vantu::test::waitUntil([&] { return resumed; }));
}

TEST(TestClock, TimersMayOutliveTheirClock)
{
    auto clock = std::make_unique<TestClock>();
    std::unique_ptr<Timer> stopped(clock->createTimer());
    std::unique_ptr<Timer> running(clock->createTimer());
    running->start(1s);
    clock.reset();
    EXPECT_FALSE(running->isActive());
    running->stop();
    stopped->start(1s);
    EXPECT_FALSE(stopped->isActive());
}
