#include "Audio/SystemVolume.h"
#include "Foundation/AppInfo.h"
#include "Models/ModelContainer.h"
#include "Models/StoreStartup.h"
#include "Platform/CrashReporter.h"
#include "Platform/SecretStore.h"
#include "Platform/UrlSchemeHandoff.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTextStream>

#include <cstring>
#include <memory>

namespace {

// The scheme of sign-in callbacks; the sign-in state names the same one.
const QString kUrlScheme = QStringLiteral("vantu");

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

// Connects the services that must not know of each other. Nothing here talks to a peer: the
// objects are created as they are, and their work starts later.
void composeServices(vantu::ModelContainer& container)
{
    // The service's 401 ends the session before the caller hears of it.
    vantu::VantuAPIClient::shared().setSignOutHandler([] { vantu::AuthManager::shared().signOut(); });
    vantu::AuthManager::Neighbours neighbours;
    neighbours.modelContext = [&container] { return &container.mainContext(); };
    vantu::AuthManager::shared().setNeighbours(std::move(neighbours));
}

// The open-URLs step: sign-in callbacks go to the sign-in state; nothing else is opened.
void openAddress(const QString& address)
{
    if (address.startsWith(kUrlScheme + QStringLiteral("://auth/")))
        vantu::AuthManager::shared().handleCallback(address);
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList addresses = takeOpenedAddresses(argc, argv);

    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        printUsage();
        return 0;
    }
    if (hasArgument(argc, argv, "--version")) {
        QTextStream(stdout) << "Vantu " << vantu::AppInfo::version() << '\n';
        return 0;
    }

    // Opened through the URL scheme while Vantu runs: hand the addresses over and leave at once.
    if (!addresses.isEmpty()) {
        QCoreApplication handoffApp(argc, argv);
        if (vantu::UrlSchemeHandoff::sendToRunningInstance(addresses.first())) {
            for (qsizetype i = 1; i < addresses.size(); ++i)
                vantu::UrlSchemeHandoff::sendToRunningInstance(addresses.at(i));
            return 0;
        }
    }

    if (!hasDisplay()) {
        QTextStream(stderr) << "Vantu needs an X11 session: DISPLAY is not set.\n";
        return 1;
    }

    // Failures of tasks that nobody awaits reach the crash reporter.
    vantu::CrashReporter::installErrorSink();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantu"));
    QApplication::setApplicationVersion(vantu::AppInfo::version());
    QApplication::setQuitOnLastWindowClosed(false);
    vantu::StoreStartup::setFailurePresenter(&showStartupFailure);

    vantu::UrlSchemeHandoff handoff(kUrlScheme);
    const bool onlyInstance = handoff.listen();

    const QString storeURL = vantu::StoreStartup::storeURL();
    vantu::StoreStartup::migrateLegacyStoreIfNeeded(storeURL);
    const std::unique_ptr<vantu::ModelContainer> container = vantu::StoreStartup::openModelContainerOrExit(storeURL);

    if (!hasKeyring()) {
        const QString message = QStringLiteral(
            "Vantu needs the desktop's keyring (a Secret Service such as GNOME Keyring or KeePassXC) to keep "
            "the sign-in, and none answers in this session.");
        QTextStream(stderr) << message << '\n';
        showStartupFailure(message);
        return 1;
    }

    composeServices(*container);
    // A volume lowering left behind by a run that ended during a recording; never one that a
    // running instance still holds.
    if (onlyInstance)
        vantu::SystemVolume::restoreLeftoverLowering();

    // The sign-in state, then the addresses this process was started with (it became the
    // instance), then those that later processes hand over.
    vantu::AuthManager::shared().restoreSession();
    for (const QString& address : addresses)
        openAddress(address);
    QObject::connect(&handoff, &vantu::UrlSchemeHandoff::urlReceived, &app, &openAddress);

    // The application shell's wiring (dictation, windows) comes with its own work; until then the
    // process starts, keeps the sign-in, listens for hand-offs and runs its event loop.
    return app.exec();
}
