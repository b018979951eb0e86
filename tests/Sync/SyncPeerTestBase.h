#pragma once

// Machines against the fake service with a sync peer that keeps state: account "x" (tokens "x-a",
// "x-b", "x-c", "x-m", one per machine) and account "y" (token "y-m"), all on one test clock.
#include "SyncMachine.h"

#include "FakeService/FakeService.h"
#include "FakeService/FakeSyncAccounts.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/UrlOpener.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace vantu::test {

class SyncPeerTestBase : public ::testing::Test {
protected:
    static inline const QString pushPath = QStringLiteral("/api/v1/sync/push");
    static inline const QString pullPath = QStringLiteral("/api/v1/sync/pull");

    void SetUp() override
    {
        addAccounts();
        routes.syncAccounts = &peer;
        ASSERT_TRUE(service.start());
        routes.installOn(service);
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        CrashReporter::setShared(&crashReporter);
        UrlOpener::setShared(&opener);
    }

    void TearDown() override
    {
        machines.clear();
        UrlOpener::setShared(nullptr);
        CrashReporter::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
        for (const FakeSyncAccounts::Rejection& rejection : peer.rejections())
            ADD_FAILURE() << "the peer refused a call of " << rejection.token.toStdString() << ": "
                          << rejection.reason.toStdString();
    }

    void addAccounts()
    {
        peer.addAccount(QStringLiteral("x"), {"x-a", "x-b", "x-c", "x-m"});
        peer.addAccount(QStringLiteral("y"), {"y-m"});
    }

    // A new machine signed in with `token` and synced once (its first full push and pull).
    SyncMachine& machine(const QString& token, const QString& email = QStringLiteral("x@example.com"))
    {
        machines.push_back(std::make_unique<SyncMachine>([this] { return service.baseUrl(); }));
        SyncMachine& made = *machines.back();
        made.signIn(token, email);
        made.sync();
        return made;
    }
    // A machine that has not signed in yet.
    SyncMachine& signedOutMachine()
    {
        machines.push_back(std::make_unique<SyncMachine>([this] { return service.baseUrl(); }));
        return *machines.back();
    }

    int pushCount() { return int(service.requests("POST", pushPath).size()); }
    // The tokens of the pushes from the `first`th on, in order of arrival.
    QList<QByteArray> pushTokens(int first = 0)
    {
        QList<QByteArray> tokens;
        for (const RecordedRequest& request : service.requests("POST", pushPath).mid(first))
            tokens << request.header("Authorization").mid(int(qstrlen("Bearer ")));
        return tokens;
    }

    // Lets every machine's pending push go out (3 s after its last mark) and waits until the
    // machines are quiet: nothing waiting on the clock (a request in flight holds its time-out
    // there) and no request on the wire. The clock moves a second at a time, so pushes due in
    // different seconds reach the service in that order.
    void settle()
    {
        for (int second = 1; second <= 3; ++second) {
            m_clock->advance(std::chrono::seconds(1));
            // A push due this second has its request on the wire as soon as its timer fires.
            ASSERT_TRUE(waitUntil([&] { return second == 3 ? quiet() : !onTheWire(); })) << "the machines did not settle";
        }
    }

    // No machine and nothing on the peer: for a test that runs its story more than once.
    void startAfresh()
    {
        machines.clear();
        peer = FakeSyncAccounts();
        addAccounts();
        service.clearRequests();
    }

    bool onTheWire() const
    {
        return std::any_of(machines.begin(), machines.end(), [](const auto& each) { return each->requestRunning(); });
    }
    bool quiet() { return m_clock->activeTimerCount() == 0 && !onTheWire(); }

    static std::string text(const QJsonObject& object) { return QJsonDocument(object).toJson().toStdString(); }

    // The two stores hold the same, section by section (words, categories, modes, the language).
    static void expectSameStores(SyncMachine& first, SyncMachine& second)
    {
        const QJsonObject left = first.dump();
        const QJsonObject right = second.dump();
        for (const QString& section : left.keys()) {
            const auto shown = [&](const QJsonObject& dump) { return text({{section, dump.value(section)}}); };
            EXPECT_TRUE(left.value(section) == right.value(section))
                << "the stores differ in " << section.toStdString() << ":\n" << shown(left) << "and\n" << shown(right);
        }
    }
    static QJsonObject body(const RecordedRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

    ScopedTestClock m_clock{QDateTime(QDate(2026, 2, 10), QTime(10, 30, 0, 250))};
    FakeSyncAccounts peer;
    FakeService service;
    VantuServiceRoutes routes;
    FakeCrashReporter crashReporter;
    FakeUrlOpener opener;
    std::vector<std::unique_ptr<SyncMachine>> machines;
};

} // namespace vantu::test
