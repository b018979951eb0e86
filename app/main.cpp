#include "Foundation/AppInfo.h"

#include <QApplication>
#include <QTextStream>

#include <cstring>

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            QTextStream(stdout) << "Vantu " << vantu::AppInfo::version() << '\n';
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantu"));
    QApplication::setApplicationVersion(vantu::AppInfo::version());
    QApplication::setOrganizationDomain(QStringLiteral("vantu.ai"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The application shell's start-up wiring comes with its own work; until then the process
    // only starts and runs its event loop.
    return app.exec();
}
