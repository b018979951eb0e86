#include "Platform/DesktopCompositor.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace vantu::DesktopCompositor {

// A compositing manager owns the selection _NET_WM_CM_S<screen> of the X screen it composites
// (EWMH). The question goes over Qt's own connection, so it sees the server as the windows do.
bool isActive()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr)
        return false;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.constData(), False);
    return atom != None && XGetSelectionOwner(display, atom) != None;
}

} // namespace vantu::DesktopCompositor
