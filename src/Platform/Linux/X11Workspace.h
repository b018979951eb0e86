#pragma once

#include "Platform/Linux/DesktopEntryIndex.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Workspace.h"

namespace vantu {

// The workspace of an X11 session with an EWMH window manager: the active window
// (_NET_ACTIVE_WINDOW), the stacking list (_NET_CLIENT_LIST_STACKING, bottom to top), each window's
// process (_NET_WM_PID, else the X-Resource extension) and application (the desktop file the
// process was launched from, else the desktop entry of its window class, else the class).
class X11Workspace final : public Workspace {
public:
    X11Workspace();

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<QList<WindowInfo>> onScreenWindows() override;
    std::optional<RunningApplication> application(qint64 processID) override;
    QList<RunningApplication> runningApplications(const QString& bundleID) override;

private:
    std::optional<QList<unsigned long>> clientWindows();  // bottom to top
    qint64 processOf(unsigned long window);
    RunningApplication applicationOf(unsigned long window, qint64 processID);
    bool isDesktopElement(unsigned long window);

    X11Connection m_connection;
    DesktopEntryIndex m_entries;
};

} // namespace vantu
