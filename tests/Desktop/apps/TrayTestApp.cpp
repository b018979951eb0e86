// A stand-in for the application's shell on the X11 desktop: the main-window manager and the tray
// menu on the placeholder update manager, with the real quit. Spoken to line by line on stdin:
//   "open"  the tray menu's open entry; answers "open <main window visible 0|1>"
//   "close" closes the main window; answers "close <main window visible 0|1>"
//   "quit"  the tray menu's quit entry (the process ends)
//   "ping"  answers "ping alive"
// Prints "ready tray=<1|0>" once the menu and, where the desktop has a tray, its icon exist.
#include "App/MainWindowManager.h"
#include "App/MenuBarView.h"
#include "App/PlaceholderUpdateManager.h"
#include "Dictation/RecordingState.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeDesktopColorScheme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <cstdio>
#include <unistd.h>

using namespace vantu;

namespace {

void answer(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    SettingsKeys::onboardingCompleted.set(UserDefaults::standard(), true);
    FakeActivationPolicy policy;
    FakeDesktopColorScheme scheme;
    MainWindowManager::Neighbours neighbours;
    neighbours.makeMainContent = [] { return new QLabel(QStringLiteral("main")); };
    MainWindowManager windows(UserDefaults::standard(), policy, scheme, neighbours);
    MenuBarView menu({[] { return RecordingState(); }, {}}, PlaceholderUpdateManager::shared(), windows);

    const auto mainVisible = [&] {
        return windows.mainWindow() && windows.mainWindow()->isVisible() ? QStringLiteral("1") : QStringLiteral("0");
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[1024];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, count);
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(pending.left(newline)).trimmed();
            pending.remove(0, newline + 1);
            if (command == QLatin1String("open")) {
                menu.openAction()->trigger();
                answer(QStringLiteral("open ") + mainVisible());
            } else if (command == QLatin1String("close")) {
                if (windows.mainWindow())
                    windows.mainWindow()->close();
                answer(QStringLiteral("close ") + mainVisible());
            } else if (command == QLatin1String("quit")) {
                menu.quitAction()->trigger();
            } else if (command == QLatin1String("ping")) {
                answer(QStringLiteral("ping alive"));
            }
        }
    });
    answer(QStringLiteral("ready tray=") + (menu.trayIcon() ? QStringLiteral("1") : QStringLiteral("0")));
    return app.exec();
}
