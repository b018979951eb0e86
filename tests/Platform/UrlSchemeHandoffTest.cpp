#include "Platform/UrlSchemeHandoff.h"
#include "Platform/InstanceLock.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using vantu::UrlSchemeHandoff;

namespace {

// The blocking sender runs on a worker while this thread's event loop runs, so that what the
// listener accepts reaches the signals here.
bool sendWhileServing(const QString& address)
{
    auto result = std::async(std::launch::async, [address] {
        return UrlSchemeHandoff::sendToRunningInstance(address, 10000);
    });
    vantu::test::waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return result.get();
}

} // namespace

TEST(UrlSchemeHandoff, DeliversAnAddressOfItsSchemeOnce)
{
    UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    ASSERT_TRUE(handoff.listen());
    QSignalSpy received(&handoff, &UrlSchemeHandoff::urlReceived);

    EXPECT_TRUE(sendWhileServing(QStringLiteral("vantu://auth/callback?token=t&email=a%40b.c")));
    ASSERT_TRUE(vantu::test::waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("vantu://auth/callback?token=t&email=a%40b.c"));

    // A second instance cannot take the socket over while this one answers.
    UrlSchemeHandoff second(QStringLiteral("vantu"));
    EXPECT_FALSE(second.listen());
}

TEST(UrlSchemeHandoff, RefusesOtherSchemesOverlongAddressesAndOtherUsers)
{
    UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    ASSERT_TRUE(handoff.listen());
    QSignalSpy received(&handoff, &UrlSchemeHandoff::urlReceived);

    EXPECT_FALSE(sendWhileServing(QStringLiteral("https://example.com/")));
    EXPECT_FALSE(sendWhileServing(QStringLiteral("VANTU://auth/callback?token=t")));
    EXPECT_FALSE(sendWhileServing(QStringLiteral("vantu://auth/callback?token=") + QString(5000, QLatin1Char('x'))));

    handoff.setPeerUidFunction([](qintptr) { return std::optional<uint>(vantu::currentUserId() + 1); });
    EXPECT_FALSE(sendWhileServing(QStringLiteral("vantu://auth/callback?token=t")));
    handoff.setPeerUidFunction([](qintptr) { return std::optional<uint>(); });
    EXPECT_FALSE(sendWhileServing(QStringLiteral("vantu://auth/callback?token=t")));

    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 0);
}

TEST(UrlSchemeHandoff, ReplacesASocketLeftByACrashedInstance)
{
    const QString path = UrlSchemeHandoff::socketPath();
    ASSERT_FALSE(path.isEmpty());
    {
        // A socket file nobody serves any more.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    EXPECT_TRUE(handoff.listen());
    EXPECT_EQ(QFile::permissions(QFileInfo(path).absolutePath()) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(UrlSchemeHandoff, ASecondProcessHandsItsAddressToTheRunningInstanceAndExits)
{
    // This process is the running instance, in a runtime folder of its own that the child shares.
    QTemporaryDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });
    vantu::InstanceLock lock;
    ASSERT_EQ(lock.tryLock(), vantu::InstanceLock::Result::acquired);
    UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    ASSERT_TRUE(handoff.listen());
    QSignalSpy received(&handoff, &UrlSchemeHandoff::urlReceived);

    QProcess second;
    second.start(QStringLiteral(VANTU_EXECUTABLE), {QStringLiteral("vantu://auth/callback?token=t")});
    ASSERT_TRUE(vantu::test::waitUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::seconds(30)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    vantu::test::waitUntil([&] { return received.count() > 0; }, std::chrono::seconds(5));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("vantu://auth/callback?token=t"));
}

// A start without an address asks the running instance for its window: only the exact request
// counts, it is never taken for an address, and a peer of another user cannot make it.
TEST(UrlSchemeHandoff, TheShowRequestIsItsOwnSignalAndOnlyFromTheSameUser)
{
    UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    ASSERT_TRUE(handoff.listen());
    QSignalSpy addresses(&handoff, &UrlSchemeHandoff::urlReceived);
    QSignalSpy shows(&handoff, &UrlSchemeHandoff::showRequested);

    EXPECT_TRUE(sendWhileServing(UrlSchemeHandoff::showRequest));
    EXPECT_TRUE(vantu::test::waitUntil([&] { return shows.count() == 1; }));
    for (const QString& near : {QStringLiteral("show "), QStringLiteral("SHOW"), QStringLiteral("shows"), QStringLiteral("vantu:show")}) {
        // "vantu:show" is an address of the scheme, handed on as such and never as the request.
        EXPECT_EQ(sendWhileServing(near), near.startsWith(QLatin1String("vantu:"))) << near.toStdString();
    }
    EXPECT_TRUE(vantu::test::waitUntil([&] { return addresses.count() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shows.count(), 1);
    EXPECT_EQ(addresses.count(), 1);

    handoff.setPeerUidFunction([](qintptr) { return std::optional<uint>(vantu::currentUserId() + 1); });
    EXPECT_FALSE(sendWhileServing(UrlSchemeHandoff::showRequest));
    QCoreApplication::processEvents();
    EXPECT_EQ(shows.count(), 1);
}

// The running instance's GUI thread is busy (here: blocked in this very send): the listener still
// answers at once, and the address reaches the GUI thread once it is free.
TEST(UrlSchemeHandoff, AnswersWhileTheGuiThreadIsBusy)
{
    UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    ASSERT_TRUE(handoff.listen());
    QSignalSpy received(&handoff, &UrlSchemeHandoff::urlReceived);
    EXPECT_TRUE(UrlSchemeHandoff::sendToRunningInstance(QStringLiteral("vantu://auth/callback?token=t"), 20000));
    EXPECT_EQ(received.count(), 0) << "delivered on the listener's thread instead of the GUI thread";
    ASSERT_TRUE(vantu::test::waitUntil([&] { return received.count() == 1; }));
    EXPECT_EQ(received.at(0).at(0).toString(), QStringLiteral("vantu://auth/callback?token=t"));
}

// A second start gives the reason it was refused before anything is sent, and says when nothing
// answers; it never sends a line twice.
TEST(UrlSchemeHandoff, ASecondStartKnowsWhyItWasRefusedOrThatNothingAnswered)
{
    using Outcome = UrlSchemeHandoff::Delivery::Outcome;
    const struct {
        QString line;
        QString reason;
    } refused[] = {
        {QStringLiteral("vantu://auth/callback?token=x\ty"), QStringLiteral("it contains a control character")},
        {QStringLiteral("vantu://auth/callback?token=") + QString(5000, QLatin1Char('x')),
         QStringLiteral("it is longer than 4096 characters")},
        {QStringLiteral("VANTU://auth/callback?token=t"), QStringLiteral("it is not a vantu: address")},
    };
    for (const auto& c : refused) {
        const UrlSchemeHandoff::Delivery delivery = UrlSchemeHandoff::handOver(c.line, QStringLiteral("vantu"), std::chrono::milliseconds(0));
        EXPECT_EQ(delivery.outcome, Outcome::refused) << c.reason.toStdString();
        EXPECT_EQ(delivery.reason, c.reason);
    }

    // A listener that takes the line and never answers (a stopped instance): no answer in time.
    QTemporaryDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(UrlSchemeHandoff::socketPath()));
    const UrlSchemeHandoff::Delivery delivery =
        UrlSchemeHandoff::handOver(UrlSchemeHandoff::showRequest, QStringLiteral("vantu"), std::chrono::milliseconds(200));
    EXPECT_EQ(delivery.outcome, Outcome::noAnswer);
    ASSERT_TRUE(vantu::test::waitUntil([&] { return silent.hasPendingConnections(); }));
    QLocalSocket* connection = silent.nextPendingConnection();
    QByteArray sent;
    vantu::test::waitUntil([&] {
        sent += connection->readAll();
        return connection->state() != QLocalSocket::ConnectedState;
    });
    sent += connection->readAll();
    EXPECT_EQ(sent, "show\n") << "sent more than once";
    EXPECT_FALSE(silent.hasPendingConnections());
}
