#include "App/QuitApplication.h"

#include "Foundation/Log.h"

#include <QCoreApplication>

VANTU_LOGGING_CATEGORY(lcQuit, "VantuApp")

namespace vantu {

void quitApplication()
{
    qCInfo(lcQuit) << "Quit requested";
    // exit() rather than quit(): quit() first asks every window to close and gives up when one
    // refuses, and the onboarding window refuses to close.
    QCoreApplication::exit(0);
}

} // namespace vantu
