// The sign-in callback as the browser delivers it: `vantu 'vantu://auth/callback?token=…'`. The real
// executable must wipe the address from its command line (readable by every local user in
// /proc/<pid>/cmdline) at once, whether it hands the address to a running instance or becomes the
// instance and completes the sign-in itself.
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/AppInfo.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/InstanceLock.h"
#include "Platform/SecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

QByteArray commandLineOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A private runtime folder: the child's hand-off socket is nobody else's.
class PrivateRuntime {
public:
    PrivateRuntime()
    {
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return m_dir.path(); }
    QString socketFolder() const { return m_dir.filePath(AppInfo::bundleIdentifier()); }

private:
    QTemporaryDir m_dir;
};

void startVantu(QProcess& process, const QString& address, const PrivateRuntime& runtime,
                const QUrl& serviceAddress = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (!serviceAddress.isEmpty())
        environment.insert(QStringLiteral("VANTU_API_BASE_URL"), serviceAddress.toString());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VANTU_EXECUTABLE), {address});
}

} // namespace

TEST(SignInAddressOnTheCommandLine, IsWipedBeforeTheHandOffToTheRunningInstance)
{
    // The running instance, played by this test: it reads the address and answers only after the
    // test has looked at the sender's command line, so the sender is still there to be read.
    PrivateRuntime runtime;
    ASSERT_TRUE(QDir().mkpath(runtime.socketFolder()));
    QFile::setPermissions(runtime.socketFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    InstanceLock lock(runtime.socketFolder() + QStringLiteral("/instance.lock"));
    ASSERT_EQ(lock.tryLock(), InstanceLock::Result::acquired);
    QLocalServer instance;
    ASSERT_TRUE(instance.listen(runtime.socketFolder() + QStringLiteral("/handoff")));

    const QString address = QStringLiteral("vantu://auth/callback?token=handoffSecret123&email=a%40b.c&state=s1");
    QProcess sender;
    startVantu(sender, address, runtime);
    ASSERT_TRUE(sender.waitForStarted());

    ASSERT_TRUE(waitUntil([&] { return instance.hasPendingConnections(); }, 30s));
    QLocalSocket* connection = instance.nextPendingConnection();
    QByteArray line;
    ASSERT_TRUE(waitUntil([&] {
        line += connection->readAll();
        return line.contains('\n');
    }));
    EXPECT_EQ(line, address.toUtf8() + '\n');

    const QByteArray commandLine = commandLineOf(sender.processId());
    ASSERT_FALSE(commandLine.isEmpty());
    EXPECT_FALSE(commandLine.contains("handoffSecret123")) << commandLine.constData();
    EXPECT_FALSE(commandLine.contains("vantu:"));

    connection->write("ok\n");
    connection->flush();
    ASSERT_TRUE(waitUntil([&] { return sender.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(sender.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sender.exitCode(), 0);
}

TEST(SignInAddressOnTheCommandLine, TheFirstInstanceSignsInFromItsOwnAddressAndWipesIt)
{
    if (!hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the keyring of scripts/test-services";
    KeychainManager keyring(SecretStore::system());
    keyring.remove(KeychainManager::Key::jwtToken);
    keyring.remove(KeychainManager::Key::userEmail);

    FakeService service;
    ASSERT_TRUE(service.start());
    VantuServiceRoutes routes;
    routes.token = "firstInstanceSecret456";
    routes.installOn(service);

    // A sign-in this user started: its state waits in the settings the instance reads.
    std::optional<QString> state;
    {
        FakeSecretStore secrets;
        KeychainManager keychain(secrets);
        FakeUrlOpener opener;
        AuthManager auth(keychain, UserDefaults::standard());
        auth.signIn();
        ASSERT_EQ(opener.opened.size(), 1);
        state = QUrlQuery(opener.opened.first()).queryItemValue(QStringLiteral("state"));
        ASSERT_TRUE(UserDefaults::standard().flush());
    }
    ASSERT_FALSE(state->isEmpty());

    PrivateRuntime runtime;
    QProcess instance;
    startVantu(instance,
               QStringLiteral("vantu://auth/callback?token=%1&email=user%40example.com&state=%2")
                   .arg(QString::fromLatin1(routes.token), *state),
               runtime, service.baseUrl());
    ASSERT_TRUE(instance.waitForStarted());

    // The sign-in completes: the token is stored and the profile is fetched with it.
    const bool profileFetched = waitUntil([&] { return !service.requests("GET", QStringLiteral("/api/v1/me")).isEmpty(); }, 60s);
    const QByteArray commandLine = commandLineOf(instance.processId());
    instance.kill();
    instance.waitForFinished();
    ASSERT_TRUE(profileFetched) << "the instance never completed the sign-in";
    EXPECT_EQ(service.requests("GET", QStringLiteral("/api/v1/me")).first().header("Authorization"),
              "Bearer " + routes.token);
    // Read from the keyring itself: the manager here remembers its own removal above.
    const SecretStore::ReadResult stored = SecretStore::system().read(
        KeychainManager::serviceName(), KeychainManager::account(KeychainManager::Key::jwtToken));
    EXPECT_EQ(stored.secret, std::optional<QByteArray>(routes.token));
    EXPECT_FALSE(commandLine.isEmpty());
    EXPECT_FALSE(commandLine.contains(routes.token)) << commandLine.constData();

    keyring.remove(KeychainManager::Key::jwtToken);
    keyring.remove(KeychainManager::Key::userEmail);
    keyring.remove(KeychainManager::Key::userName);
    keyring.remove(KeychainManager::Key::userImage);
}
