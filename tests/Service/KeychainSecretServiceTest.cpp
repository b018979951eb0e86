// The keychain store against a real Secret Service (gnome-keyring of scripts/test-services), and
// against sessions without one.
#include "Foundation/AppInfo.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Linux/LibsecretStore.h"
#include "Service/KeychainError.h"
#include "Service/KeychainManager.h"
#include "Support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantu;
using Key = KeychainManager::Key;

namespace {

bool haveKeyring()
{
    return test::hasEnvironment("VANTU_TEST_KEYRING") && test::hasEnvironment("DBUS_SESSION_BUS_ADDRESS");
}

#define REQUIRE_KEYRING()                                                                                     \
    if (!haveKeyring())                                                                                       \
    VANTU_SKIP_WITHOUT_SERVICE("needs the Secret Service of scripts/test-services (VANTU_TEST_KEYRING, DBUS_SESSION_BUS_ADDRESS)")

const QStringList kReservedAccounts = {QStringLiteral("openai-api-key"), QStringLiteral("gemini-api-key"),
                                       QStringLiteral("grok-api-key"), QStringLiteral("groq-api-key")};

// Every file under the folder whose bytes contain `needle`.
QStringList filesContaining(const QString& folder, const QByteArray& needle)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            found.append(file.fileName());
    }
    return found;
}

void expectSaveFailsWithoutTrace()
{
    LibsecretStore store;
    KeychainManager keychain(store, KeychainManager::serviceName(QStringLiteral("ai.vantu.app")));
    const QByteArray secret = "no-secret-service-token-" + QByteArray::number(QCoreApplication::applicationPid());
    try {
        keychain.save(QString::fromLatin1(secret), Key::jwtToken);
        FAIL() << "save did not throw";
    } catch (const KeychainError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("Keychain save failed with status: %1").arg(SecretStore::unavailable));
    }
    EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
    UserDefaults::standard().flush();
    for (const QString& folder : {AppInfo::configDirectory(), AppInfo::dataDirectory(),
                                  QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")),
                                  QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))})
        EXPECT_TRUE(filesContaining(folder, secret).isEmpty()) << folder.toStdString();
}

class KeychainSecretServiceTest : public ::testing::Test {
protected:
    LibsecretStore store;

    void TearDown() override
    {
        if (!haveKeyring())
            return;
        for (const QString& service : {QStringLiteral("ai.vantu.keychain"), QStringLiteral("ai.vantu.keychain.dev"),
                                       QStringLiteral("ai.vantu.keychain.beta"), QStringLiteral("com.vantu.api"),
                                       QStringLiteral("com.vantu.keychain")})
            store.removeAll(service);
    }
};

TEST_F(KeychainSecretServiceTest, SaveLoadDeleteRoundTripForEveryFlavour)
{
    REQUIRE_KEYRING();
    for (const QString& bundle : {QStringLiteral("ai.vantu.app"), QStringLiteral("ai.vantu.app.dev"),
                                  QStringLiteral("ai.vantu.app.beta")}) {
        const QString service = KeychainManager::serviceName(bundle);
        KeychainManager keychain(store, service);
        const QString token = QStringLiteral("token for %1 ✓").arg(bundle);
        keychain.save(token, Key::jwtToken);
        EXPECT_EQ(keychain.load(Key::jwtToken), token) << service.toStdString();
        // Stored under exactly that service name.
        EXPECT_EQ(store.read(service, QStringLiteral("jwt-token")).secret, token.toUtf8());

        keychain.save(QStringLiteral("second"), Key::jwtToken);
        EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("second"));
        EXPECT_EQ(store.accounts(service), QStringList{QStringLiteral("jwt-token")}) << "written in place";

        keychain.remove(Key::jwtToken);
        EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
    }
}

TEST_F(KeychainSecretServiceTest, MigrationsRunOnceAndSpareReservedAccounts)
{
    REQUIRE_KEYRING();
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    const QString service = QStringLiteral("ai.vantu.keychain");
    for (const QString& account : kReservedAccounts)
        ASSERT_EQ(store.write(service, account, "reserved-" + account.toUtf8()), SecretStore::success);
    ASSERT_EQ(store.write(QStringLiteral("com.vantu.api"), QStringLiteral("jwt-token"), "v1"), SecretStore::success);
    ASSERT_EQ(store.write(QStringLiteral("com.vantu.api"), QStringLiteral("x"), "v1"), SecretStore::success);
    ASSERT_EQ(store.write(QStringLiteral("com.vantu.keychain"), QStringLiteral("user-email"), "v2"), SecretStore::success);
    ASSERT_EQ(store.write(service, QStringLiteral("jwt-token"), "stale"), SecretStore::success);

    KeychainManager keychain(store, service);
    keychain.migrateLegacyServicesV3(defaults);
    keychain.fixACLV1(defaults);

    EXPECT_EQ(store.accounts(QStringLiteral("com.vantu.api")), QStringList());
    EXPECT_EQ(store.accounts(QStringLiteral("com.vantu.keychain")), QStringList());
    EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
    for (const QString& account : kReservedAccounts)
        EXPECT_EQ(store.read(service, account).secret, "reserved-" + account.toUtf8()) << account.toStdString();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("KeychainMigratedV3")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("KeychainACLFixedV1")));

    // Second launch: a token saved since and a new leftover both survive.
    keychain.save(QStringLiteral("fresh"), Key::jwtToken);
    ASSERT_EQ(store.write(QStringLiteral("com.vantu.api"), QStringLiteral("jwt-token"), "v1"), SecretStore::success);
    keychain.migrateLegacyServicesV3(defaults);
    keychain.fixACLV1(defaults);
    EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("fresh"));
    EXPECT_EQ(store.accounts(QStringLiteral("com.vantu.api")), QStringList{QStringLiteral("jwt-token")});
}

TEST(KeychainWithoutSecretService, SaveFailsOnABusWithoutActivationFiles)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        VANTU_SKIP_WITHOUT_SERVICE("dbus-daemon is not installed");
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("session.conf"));
    {
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(dir.path())
                       .toUtf8());
    }
    QProcess bus;
    bus.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                       QStringLiteral("--config-file=") + config});
    ASSERT_TRUE(bus.waitForStarted(10000));
    ASSERT_TRUE(test::waitUntil([&] { return bus.canReadLine(); }, std::chrono::seconds(10)));
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    expectSaveFailsWithoutTrace();

    bus.terminate();
    if (!bus.waitForFinished(10000))
        bus.kill();
}

TEST(KeychainWithoutSecretService, SaveFailsWithoutASessionBus)
{
    QTemporaryDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath(QStringLiteral("no-bus"))));
    expectSaveFailsWithoutTrace();
}

} // namespace
