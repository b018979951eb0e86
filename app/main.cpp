#include "Audio/SystemVolume.h"
#include "Foundation/AppInfo.h"
#include "Platform/CrashReporter.h"
#include "Platform/UrlSchemeHandoff.h"
#include "Service/AuthManager.h"
#include "Service/VantuAPIClient.h"

#include <QApplication>
#include <QTextStream>

#include <cstring>
#include <optional>

namespace {

// The scheme of sign-in callbacks; the sign-in state names the same one.
const QString kUrlScheme = QStringLiteral("vantu");

std::optional<QString> openedAddress(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(kUrlScheme + QLatin1Char(':')))
            return argument;
    }
    return std::nullopt;
}

// Connects the services that must not know of each other. Nothing here talks to a peer: the
// objects are created as they are, and their work starts later.
void composeServices()
{
    // The service's 401 ends the session before the caller hears of it.
    vantu::VantuAPIClient::shared().setSignOutHandler([] { vantu::AuthManager::shared().signOut(); });
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            QTextStream(stdout) << "Vantu " << vantu::AppInfo::version() << '\n';
            return 0;
        }
    }

    // Opened through the URL scheme while Vantu runs: hand the address over and leave at once.
    const std::optional<QString> address = openedAddress(argc, argv);
    if (address) {
        QCoreApplication handoffApp(argc, argv);
        if (vantu::UrlSchemeHandoff::sendToRunningInstance(*address))
            return 0;
    }

    // Failures of tasks that nobody awaits reach the crash reporter.
    vantu::CrashReporter::installErrorSink();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantu"));
    QApplication::setApplicationVersion(vantu::AppInfo::version());
    QApplication::setQuitOnLastWindowClosed(false);

    vantu::UrlSchemeHandoff handoff(kUrlScheme);
    const bool onlyInstance = handoff.listen();
    composeServices();
    // A volume lowering left behind by a run that ended during a recording; never one that a
    // running instance still holds.
    if (onlyInstance)
        vantu::SystemVolume::restoreLeftoverLowering();
    // The application shell's start-up wiring (sign-in, dictation, windows) comes with its own
    // work; until then the process only starts, listens for hand-offs and runs its event loop.
    return app.exec();
}
