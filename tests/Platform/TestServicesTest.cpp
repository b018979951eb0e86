// The desktop services that scripts/test-services starts are there and usable. Each check skips
// when its service's variable is absent (a run without the services) and fails instead where the
// services are required; the script itself fails where a required service is missing.
#include "Support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace vantu::test;

namespace {

struct ProcessResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    ProcessResult result;
    // A hang guard, not a time limit on the service.
    result.finished = process.waitForStarted(20000) && process.waitForFinished(20000);
    if (!result.finished)
        process.kill();
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    return result;
}

TEST(TestServices, XServerAnswersWithTheExtensionsTheDesktopCodeUses)
{
    if (!hasEnvironment("DISPLAY"))
        VANTU_SKIP_WITHOUT_SERVICE("no X server (DISPLAY unset; scripts/test-services starts one)");
    const ProcessResult info = run(QStringLiteral("xdpyinfo"), {});
    ASSERT_TRUE(info.finished);
    ASSERT_EQ(info.exitCode, 0);
    for (const char* extension : {"XTEST", "XInputExtension", "XKEYBOARD", "X-Resource", "Composite"})
        EXPECT_TRUE(info.output.contains(extension)) << "missing X extension " << extension;
}

TEST(TestServices, WindowManagerProvidesTheActiveWindowProperty)
{
    if (!hasEnvironment("DISPLAY") || !hasEnvironment("VANTU_TEST_WINDOW_MANAGER"))
        VANTU_SKIP_WITHOUT_SERVICE("no window manager from scripts/test-services (VANTU_TEST_WINDOW_MANAGER unset)");
    const ProcessResult supported = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")});
    ASSERT_TRUE(supported.finished);
    EXPECT_TRUE(supported.output.contains("_NET_ACTIVE_WINDOW")) << supported.output.constData();
}

TEST(TestServices, SessionBusHasTheKeyringWithAnUnlockedDefaultCollection)
{
    if (!hasEnvironment("DBUS_SESSION_BUS_ADDRESS") || !hasEnvironment("VANTU_TEST_KEYRING"))
        VANTU_SKIP_WITHOUT_SERVICE("no test keyring (VANTU_TEST_KEYRING unset; scripts/test-services starts one)");
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << qPrintable(bus.lastError().message());
    // NameHasOwner: asking the service itself could activate a second daemon.
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
    ASSERT_TRUE(owned.isValid());
    ASSERT_TRUE(owned.value());

    QDBusInterface service(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"), bus);
    const QDBusReply<QDBusObjectPath> alias = service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    ASSERT_TRUE(alias.isValid()) << qPrintable(alias.error().message());
    ASSERT_NE(alias.value().path(), "/") << "the keyring has no default collection";

    QDBusInterface collection(QStringLiteral("org.freedesktop.secrets"), alias.value().path(),
                              QStringLiteral("org.freedesktop.Secret.Collection"), bus);
    const QVariant locked = collection.property("Locked");
    ASSERT_TRUE(locked.isValid());
    EXPECT_FALSE(locked.toBool());
}

TEST(TestServices, AccessibilityBusAcceptsConnections)
{
    if (!hasEnvironment("AT_SPI_BUS_ADDRESS"))
        VANTU_SKIP_WITHOUT_SERVICE("no AT-SPI bus (AT_SPI_BUS_ADDRESS unset; scripts/test-services starts one)");
    const QDBusConnection session = QDBusConnection::sessionBus();
    ASSERT_TRUE(session.isConnected());
    EXPECT_TRUE(session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value());

    QDBusConnection accessibility = QDBusConnection::connectToBus(
        qEnvironmentVariable("AT_SPI_BUS_ADDRESS"), QStringLiteral("vantu-test-atspi"));
    EXPECT_TRUE(accessibility.isConnected()) << qPrintable(accessibility.lastError().message());
    QDBusConnection::disconnectFromBus(QStringLiteral("vantu-test-atspi"));
}

TEST(TestServices, SoundServerHasTheNullSinkAsDefault)
{
    if (!hasEnvironment("PULSE_SERVER"))
        VANTU_SKIP_WITHOUT_SERVICE("no sound server (PULSE_SERVER unset; scripts/test-services starts one)");
    const ProcessResult sinks = run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    ASSERT_TRUE(sinks.finished);
    ASSERT_EQ(sinks.exitCode, 0);
    EXPECT_TRUE(sinks.output.contains("ci_sink")) << sinks.output.constData();

    const ProcessResult sources = run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")});
    ASSERT_TRUE(sources.finished);
    EXPECT_TRUE(sources.output.contains("ci_sink.monitor")) << sources.output.constData();

    const ProcessResult info = run(QStringLiteral("pactl"), {QStringLiteral("info")});
    ASSERT_TRUE(info.finished);
    EXPECT_TRUE(info.output.contains("Default Sink: ci_sink")) << info.output.constData();
}

TEST(TestServices, AMissingServiceFailsTheStartByNameOnlyWhereTheServicesAreRequired)
{
    // gnome-keyring-daemon hidden: PATH is a folder of links to every other program.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    for (const QString& folder : {QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin")}) {
        for (const QFileInfo& program : QDir(folder).entryInfoList(QDir::Files | QDir::Executable)) {
            if (program.fileName() != QStringLiteral("gnome-keyring-daemon"))
                QFile::link(program.absoluteFilePath(), bin + u'/' + program.fileName());
        }
    }
    ASSERT_FALSE(QFileInfo::exists(bin + QStringLiteral("/gnome-keyring-daemon")));

    struct Case {
        const char* name;
        bool required;
        int exitCode;
    };
    for (const Case& c : {Case{"required", true, 1}, Case{"optional", false, 0}}) {
        SCOPED_TRACE(c.name);
        const QString state = dir.filePath(QStringLiteral("state-") + QLatin1String(c.name));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), bin);
        environment.insert(QStringLiteral("VANTU_TEST_SERVICES_DIR"), state);
        environment.remove(QStringLiteral("VANTU_REQUIRE_TEST_SERVICES"));
        if (c.required)
            environment.insert(QStringLiteral("VANTU_REQUIRE_TEST_SERVICES"), QStringLiteral("1"));
        const auto script = [&](const QString& command) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(QStringLiteral("/bin/bash"), {QStringLiteral(VANTU_TEST_SERVICES_SCRIPT), command});
            // A hang guard: every wait in the script is bounded well below it.
            const bool finished = process.waitForFinished(300000);
            if (!finished)
                process.kill();
            EXPECT_TRUE(finished);
            return std::make_tuple(process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError());
        };

        const auto [exitCode, exports, messages] = script(QStringLiteral("start"));
        EXPECT_EQ(exitCode, c.exitCode) << messages.constData();
        EXPECT_TRUE(messages.contains("keyring")) << messages.constData();
        EXPECT_FALSE(exports.contains("VANTU_TEST_KEYRING"));
        if (c.required) {
            EXPECT_TRUE(messages.contains("required but not started: keyring (gnome-keyring-daemon)")) << messages.constData();
            EXPECT_TRUE(exports.isEmpty()) << exports.constData();
            EXPECT_FALSE(QFileInfo::exists(state)) << "what was started is stopped again";
        } else {
            EXPECT_TRUE(exports.contains("export VANTU_TEST_SERVICES=")) << exports.constData();
            EXPECT_EQ(std::get<0>(script(QStringLiteral("stop"))), 0);
            EXPECT_FALSE(QFileInfo::exists(state));
        }
    }
}

} // namespace
