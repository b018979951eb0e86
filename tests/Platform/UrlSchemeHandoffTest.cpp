#include "Platform/UrlSchemeHandoff.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using vantu::UrlSchemeHandoff;

namespace {

// The blocking sender runs on a worker so the listening side can serve it from this event loop.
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
    ASSERT_EQ(received.count(), 1);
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
    EXPECT_EQ(shows.count(), 1);
    for (const QString& near : {QStringLiteral("show "), QStringLiteral("SHOW"), QStringLiteral("shows"), QStringLiteral("vantu:show")}) {
        // "vantu:show" is an address of the scheme, handed on as such and never as the request.
        EXPECT_EQ(sendWhileServing(near), near.startsWith(QLatin1String("vantu:"))) << near.toStdString();
    }
    EXPECT_EQ(shows.count(), 1);
    EXPECT_EQ(addresses.count(), 1);

    handoff.setPeerUidFunction([](qintptr) { return std::optional<uint>(vantu::currentUserId() + 1); });
    EXPECT_FALSE(sendWhileServing(UrlSchemeHandoff::showRequest));
    EXPECT_EQ(shows.count(), 1);
}
