#include "App/VantuApp.h"
#include "Foundation/AppInfo.h"
#include "Models/StoreStartup.h"
#include "Platform/CrashReporter.h"
#include "Platform/InstanceLock.h"
#include "Platform/ProcessExit.h"
#include "Platform/SecretStore.h"
#include "Platform/TerminationSignals.h"
#include "Platform/UrlSchemeHandoff.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

// Copies every address of the URL scheme out of the command line, wipes its bytes in place and
// drops it from argv. The browser opens a sign-in callback as `vantu 'vantu://auth/callback?token=…'`,
// and a process's command line is readable by every local user in /proc/<pid>/cmdline: the token
// must not stay there for the life of the instance. Runs first, before any Qt object reads argv.
QStringList takeOpenedAddresses(int& argc, char* argv[])
{
    QStringList addresses;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        // Schemes compare without case: whatever the spelling, the argument may carry a token.
        if (qstrnicmp(argv[i], "vantu:", 6) == 0) {
            addresses.append(QString::fromLocal8Bit(argv[i]));
            std::memset(argv[i], 0, std::strlen(argv[i]));
            continue;
        }
        argv[kept++] = argv[i];
    }
    for (int i = kept; i < argc; ++i)
        argv[i] = nullptr;
    argc = kept;
    return addresses;
}

// Takes `--after-update <pid>` out of argv: the process id of the copy that started this one after
// switching to it. Absent, or not a number: 0.
qint64 takeAfterUpdate(int& argc, char* argv[])
{
    qint64 pid = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--after-update") == 0 && i + 1 < argc) {
            bool ok = false;
            const qint64 value = QByteArray(argv[i + 1]).toLongLong(&ok);
            if (ok)
                pid = value;
            ++i;
            continue;
        }
        argv[kept++] = argv[i];
    }
    for (int i = kept; i < argc; ++i)
        argv[i] = nullptr;
    argc = kept;
    return pid;
}

bool hasArgument(int argc, char* argv[], const char* name)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

void printUsage()
{
    QTextStream(stdout) << "Usage: vantu [--help | --version | ADDRESS]\n"
                           "\n"
                           "Starts Vantu, the voice-dictation assistant, or shows the running one.\n"
                           "\n"
                           "  ADDRESS    a vantu: address (the sign-in page's callback); it is handed to\n"
                           "             the running Vantu, or handled by this one when none runs\n"
                           "  --help     shows this text and exits\n"
                           "  --version  shows the version and exits\n";
}

// Whether Qt will find a display: an X11 session, or a platform chosen explicitly (the tests'
// offscreen one). Without either, Qt would abort with its platform-plugin message.
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// A start-up failure on screen as well, for a user who started Vantu from the desktop menu and
// sees no terminal. Only with a real display: an offscreen session has nobody to close the box.
void showStartupFailure(const QString& message)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    QMessageBox::critical(nullptr, QStringLiteral("Vantu"), message);
}

// The sign-in lives only in the desktop's keyring (never in a file): without one, Vantu cannot
// keep a session, and says so instead of running signed out for good.
bool hasKeyring()
{
    const vantu::SecretStore::ReadResult probe = vantu::SecretStore::system().read(
        vantu::KeychainManager::serviceName(), vantu::KeychainManager::account(vantu::KeychainManager::Key::jwtToken));
    return probe.status != vantu::SecretStore::unavailable;
}

// A second start: hands this start's addresses (or, with none, the request to show the main
// window) to the running instance. 0 when it took them; otherwise 1, with one line on stderr.
int handOverToRunningInstance(const QStringList& addresses)
{
    using vantu::UrlSchemeHandoff;
    using Outcome = UrlSchemeHandoff::Delivery::Outcome;
    const QStringList lines = addresses.isEmpty() ? QStringList{UrlSchemeHandoff::showRequest} : addresses;
    const auto limit = std::chrono::duration_cast<std::chrono::seconds>(UrlSchemeHandoff::handOverLimit);
    for (const QString& line : lines) {
        const UrlSchemeHandoff::Delivery delivery =
            UrlSchemeHandoff::handOver(line, vantu::AuthManager::urlScheme());
        switch (delivery.outcome) {
        case Outcome::delivered:
            continue;
        case Outcome::refused:
            QTextStream(stderr) << "Vantu: the running Vantu refuses this "
                                << (line == UrlSchemeHandoff::showRequest ? "request" : "address")
                                << (delivery.reason.isEmpty() ? QString() : QStringLiteral(": ") + delivery.reason)
                                << '\n';
            return 1;
        case Outcome::noAnswer:
            QTextStream(stderr) << "Vantu: the running Vantu did not answer within " << limit.count()
                                << " s; nothing was handed over\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList addresses = takeOpenedAddresses(argc, argv);
    const qint64 previousCopy = takeAfterUpdate(argc, argv);

    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        printUsage();
        return 0;
    }
    if (hasArgument(argc, argv, "--version")) {
        QTextStream(stdout) << "Vantu " << vantu::AppInfo::version() << '\n';
        return 0;
    }

    // One process per session is the running Vantu: the holder of the instance lock, taken before
    // anything else starts. Every other start only hands over and leaves, whatever the hand-off's
    // outcome; it never starts a service.
    auto instanceLock = std::make_unique<vantu::InstanceLock>();
    if (previousCopy > 0) {
        // Started by the copy this update replaces: it is quitting, and this start becomes the
        // running Vantu once it is gone, instead of handing over to it.
        constexpr auto limit = std::chrono::seconds(15);
        const auto start = std::chrono::steady_clock::now();
        const bool ended = vantu::ProcessExit::waitFor(previousCopy, limit);
        const auto left = std::max(std::chrono::milliseconds(0),
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       limit - (std::chrono::steady_clock::now() - start)));
        const vantu::InstanceLock::Result locked =
            ended ? instanceLock->lockWithin(left) : vantu::InstanceLock::Result::held;
        if (locked == vantu::InstanceLock::Result::failed) {
            QTextStream(stderr) << "Vantu: " << instanceLock->errorString() << '\n';
            return 1;
        }
        if (locked != vantu::InstanceLock::Result::acquired) {
            QTextStream(stderr) << "Vantu: the previous copy (" << previousCopy << ") still runs after "
                                << limit.count() << " s; this start ends\n";
            return 1;
        }
    } else {
        switch (instanceLock->tryLock()) {
        case vantu::InstanceLock::Result::acquired:
            break;
        case vantu::InstanceLock::Result::held: {
            QCoreApplication handoffApp(argc, argv);
            return handOverToRunningInstance(addresses);
        }
        case vantu::InstanceLock::Result::failed:
            QTextStream(stderr) << "Vantu: " << instanceLock->errorString() << '\n';
            return 1;
        }
    }

    if (!hasDisplay()) {
        QTextStream(stderr) << "Vantu needs an X11 session: DISPLAY is not set.\n";
        return 1;
    }

    // Failures of tasks that nobody awaits reach the crash reporter.
    vantu::CrashReporter::installErrorSink();

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantu"));
    QApplication::setApplicationVersion(vantu::AppInfo::version());
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);
    vantu::StoreStartup::setFailurePresenter(&showStartupFailure);

    if (!hasKeyring()) {
        const QString message = QStringLiteral(
            "Vantu needs the desktop's keyring (a Secret Service such as GNOME Keyring or KeePassXC) to keep "
            "the sign-in, and none answers in this session.");
        QTextStream(stderr) << message << '\n';
        showStartupFailure(message);
        return 1;
    }

    // Everything is put together here; a store that cannot be opened ends the process inside.
    vantu::VantuApp app(std::move(instanceLock));
    // Ctrl+C in a terminal and the session's SIGTERM quit as the menu does.
    vantu::TerminationSignals::install([&app] { app.quit(); });
    app.launch(addresses);
    return QApplication::exec();
}
