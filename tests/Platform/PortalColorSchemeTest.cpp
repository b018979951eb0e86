// The desktop's colour scheme read from a fake settings portal that takes a name of its own on the
// test session bus: the first answer, the change signal, other settings, and no portal at all.
#include "Platform/Linux/PortalColorScheme.h"

#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

// Answers Read as the portal does: the value in a variant inside a variant.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint colorScheme = 0;
    int reads = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString& settingNamespace, const QString& key)
    {
        ++reads;
        if (settingNamespace == PortalColorScheme::appearanceNamespace && key == PortalColorScheme::colorSchemeKey)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
    }
};

class PortalColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            VANTU_SKIP_WITHOUT_SERVICE("needs the test session bus (scripts/test-services)");
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        m_serviceName = QStringLiteral("ai.vantu.test.Portal.p%1").arg(QCoreApplication::applicationPid());
    }

    void TearDown() override
    {
        if (m_registered) {
            m_portalConnection.unregisterObject(PortalColorScheme::objectPath);
            m_portalConnection.unregisterService(m_serviceName);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-settings-portal"));
    }

    // On a connection of its own, as the portal process would be.
    void startPortal()
    {
        m_portalConnection = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                           QStringLiteral("fake-settings-portal"));
        ASSERT_TRUE(m_portalConnection.registerObject(PortalColorScheme::objectPath, &portal,
                                                      QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_portalConnection.registerService(m_serviceName));
        m_registered = true;
    }

    void emitChange(const QString& settingNamespace, const QString& key, uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(PortalColorScheme::objectPath, PortalColorScheme::interfaceName,
                                                         QStringLiteral("SettingChanged"));
        signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(m_portalConnection.send(signal));
    }

    FakeSettingsPortal portal;
    QString m_serviceName;

private:
    QDBusConnection m_portalConnection{QString()};
    bool m_registered = false;
};

TEST_F(PortalColorSchemeTest, FirstAnswerAndLaterChangesOfTheColorScheme)
{
    portal.colorScheme = 1;
    startPortal();
    PortalColorScheme scheme(QDBusConnection::sessionBus(), m_serviceName);
    QSignalSpy changes(&scheme, &DesktopColorScheme::changed);
    EXPECT_FALSE(scheme.prefersDark()) << "light until the portal has answered";
    ASSERT_TRUE(waitUntil([&] { return scheme.prefersDark(); }));
    EXPECT_EQ(changes.size(), 1);

    emitChange(PortalColorScheme::appearanceNamespace, QStringLiteral("accent-color"), 0);
    emitChange(QStringLiteral("org.gnome.desktop.interface"), PortalColorScheme::colorSchemeKey, 0);
    emitChange(PortalColorScheme::appearanceNamespace, PortalColorScheme::colorSchemeKey, 2);
    ASSERT_TRUE(waitUntil([&] { return !scheme.prefersDark(); }));
    EXPECT_EQ(changes.size(), 2) << "other settings change nothing";

    emitChange(PortalColorScheme::appearanceNamespace, PortalColorScheme::colorSchemeKey, 1);
    ASSERT_TRUE(waitUntil([&] { return scheme.prefersDark(); }));
    emitChange(PortalColorScheme::appearanceNamespace, PortalColorScheme::colorSchemeKey, 0);
    ASSERT_TRUE(waitUntil([&] { return !scheme.prefersDark(); }));
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(PortalColorSchemeTest, WithoutAPortalTheSchemeIsLight)
{
    PortalColorScheme scheme(QDBusConnection::sessionBus(), m_serviceName);
    QSignalSpy changes(&scheme, &DesktopColorScheme::changed);
    // A round trip on the bus: the failed read has been answered before this one.
    QDBusConnection::sessionBus().interface()->isServiceRegistered(m_serviceName);
    QCoreApplication::processEvents();
    EXPECT_FALSE(scheme.prefersDark());
    EXPECT_EQ(changes.size(), 0);
}

TEST(PortalColorSchemeValue, OnlyOneReadsAsDark)
{
    const auto nested = [](const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); };
    const struct {
        const char* what;
        QVariant value;
        bool dark;
    } cases[] = {
        {"1 in a variant in a variant", nested(nested(QVariant(1u))), true},
        {"1 in a variant", nested(QVariant(1u)), true},
        {"plain 1", QVariant(1u), true},
        {"signed 1", nested(QVariant(1)), true},
        {"no preference", nested(nested(QVariant(0u))), false},
        {"prefers light", nested(QVariant(2u)), false},
        {"a string", nested(QVariant(QStringLiteral("1"))), false},
        {"nothing", QVariant(), false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(PortalColorScheme::isDarkValue(entry.value), entry.dark) << entry.what;
}

} // namespace

#include "PortalColorSchemeTest.moc"
