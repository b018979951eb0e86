// Desktop notifications through org.freedesktop.Notifications, against a stub notification server
// registered under a name of its own on the test session bus.
#include "Platform/Linux/DBusDesktopNotifier.h"

#include "Dictation/CapturedLog.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

using namespace vantu;
using namespace vantu::test;

namespace {

// What a notification server is asked, and the ids it hands out (from 41, so that a replacement of
// id 0 or 1 cannot pass by chance).
class StubNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesID;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
        uint id;
    };

    QStringList capabilities{QStringLiteral("body")};
    QList<Call> calls;
    int capabilityQueries = 0;

public Q_SLOTS:
    QStringList GetCapabilities()
    {
        ++capabilityQueries;
        return capabilities;
    }

    uint Notify(const QString& appName, uint replacesID, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        const uint id = replacesID != 0 ? replacesID : m_nextID++;
        calls.append({appName, replacesID, summary, body, actions, hints, timeout, id});
        return id;
    }

    void CloseNotification(uint) {}

private:
    uint m_nextID = 41;
};

class DBusDesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            VANTU_SKIP_WITHOUT_SERVICE("needs the test session bus (scripts/test-services)");
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        m_serviceName = QStringLiteral("ai.vantu.test.Notifications.p%1").arg(QCoreApplication::applicationPid());
    }

    void TearDown() override
    {
        if (m_registered) {
            m_serverConnection.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
            m_serverConnection.unregisterService(m_serviceName);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("stub-notification-server"));
    }

    // The stub takes its name on a connection of its own, as another process would.
    void startServer()
    {
        m_serverConnection = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                           QStringLiteral("stub-notification-server"));
        ASSERT_TRUE(m_serverConnection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                                      QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_serverConnection.registerService(m_serviceName));
        m_registered = true;
    }

    std::unique_ptr<DBusDesktopNotifier> makeNotifier()
    {
        return std::make_unique<DBusDesktopNotifier>(QDBusConnection::sessionBus(), m_serviceName);
    }

    static DesktopNotifier::Request request(const QString& identifier, const QString& body = QStringLiteral("v1.2.0"))
    {
        return {identifier, QStringLiteral("更新已就緒"), body, true};
    }

    StubNotificationServer server;
    QString m_serviceName;

private:
    QDBusConnection m_serverConnection{QString()};
    bool m_registered = false;
};

TEST_F(DBusDesktopNotifierTest, TheRequestReachesTheServer)
{
    startServer();
    auto notifier = makeNotifier();
    notifier->post(request(QStringLiteral("update-ready"), QStringLiteral("v1.2.0 已準備好，重新啟動即可完成更新。")));
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 1; }));

    const StubNotificationServer::Call& call = server.calls[0];
    EXPECT_EQ(call.appName, QStringLiteral("Vantu"));
    EXPECT_EQ(call.replacesID, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("更新已就緒"));
    EXPECT_EQ(call.body, QStringLiteral("v1.2.0 已準備好，重新啟動即可完成更新。"));
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.timeout, -1);
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral(VANTU_BUNDLE_ID));
    EXPECT_TRUE(call.hints.contains(QStringLiteral("sound-name")));
}

TEST_F(DBusDesktopNotifierTest, ALaterRequestWithTheSameIdentifierReplacesTheEarlierOne)
{
    startServer();
    auto notifier = makeNotifier();
    // Back to back: the second must wait for the server's id of the first.
    notifier->post(request(QStringLiteral("update-ready")));
    notifier->post(request(QStringLiteral("update-ready"), QStringLiteral("v1.2.1")));
    notifier->post(request(QStringLiteral("other")));
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 3; }));
    notifier->post(request(QStringLiteral("update-ready"), QStringLiteral("v1.2.2")));
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 4; }));

    EXPECT_EQ(server.calls[0].replacesID, 0u);
    EXPECT_EQ(server.calls[1].replacesID, server.calls[0].id);
    EXPECT_EQ(server.calls[1].body, QStringLiteral("v1.2.1"));
    EXPECT_EQ(server.calls[2].replacesID, 0u);
    EXPECT_NE(server.calls[2].id, server.calls[0].id);
    EXPECT_EQ(server.calls[3].replacesID, server.calls[0].id);
    EXPECT_EQ(server.capabilityQueries, 1);
}

TEST_F(DBusDesktopNotifierTest, TheBodyIsEscapedOnlyForAServerThatReadsMarkup)
{
    struct Case {
        QStringList capabilities;
        QString expectedBody;
    };
    const QString body = QStringLiteral("<b>v1.2</b> & \"more\"");
    const Case cases[] = {
        {{QStringLiteral("body")}, body},
        {{QStringLiteral("body"), QStringLiteral("body-markup")}, QStringLiteral("&lt;b&gt;v1.2&lt;/b&gt; &amp; &quot;more&quot;")},
    };
    startServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capabilities.join(QLatin1Char(',')).toStdString());
        server.calls.clear();
        server.capabilities = c.capabilities;
        auto notifier = makeNotifier();
        notifier->post({QStringLiteral("update-ready"), QStringLiteral("<i>title</i>"), body, false});
        ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 1; }));
        EXPECT_EQ(server.calls[0].body, c.expectedBody);
        EXPECT_EQ(server.calls[0].summary, QStringLiteral("<i>title</i>")); // the summary is never markup
        EXPECT_FALSE(server.calls[0].hints.contains(QStringLiteral("sound-name")));
    }
}

TEST_F(DBusDesktopNotifierTest, WithoutAServerTheRequestIsLoggedAndALaterServerIsFound)
{
    CapturedLog log;
    auto notifier = makeNotifier();
    notifier->post(request(QStringLiteral("update-ready")));
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& line : log.messages(QStringLiteral("DesktopNotifier"))) {
            if (line.startsWith(QStringLiteral("Notification \"update-ready\" not shown: ")))
                return true;
        }
        return false;
    }));

    startServer();
    notifier->post(request(QStringLiteral("update-ready"), QStringLiteral("v1.2.1")));
    ASSERT_TRUE(waitUntil([&] { return server.calls.size() == 1; }));
    EXPECT_EQ(server.calls[0].body, QStringLiteral("v1.2.1"));
    EXPECT_EQ(server.calls[0].replacesID, 0u);
}

} // namespace

#include "DBusDesktopNotifierTest.moc"
