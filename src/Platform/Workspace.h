#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace vantu {

// An application with at least one window on the desktop.
struct RunningApplication {
    qint64 processID = 0;
    // The application's identifier: its desktop-file id ("firefox-esr"), else its window class.
    // Empty when the application cannot be identified.
    QString bundleID;
    // The name the desktop shows for it; empty when it has none.
    QString localizedName;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// One top-level window on screen.
struct WindowInfo {
    quint32 windowNumber = 0;
    qint64 ownerProcessID = 0;  // 0 when the owner cannot be told
    QRect bounds;               // in screen coordinates

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// The desktop's applications and windows. Calls are synchronous and belong to the desktop queue
// (DesktopQueue): the X11 connection behind them is used by one thread only.
class Workspace {
public:
    virtual ~Workspace();

    // The application of the active window, when the desktop names one.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // The on-screen windows of applications, desktop elements excluded, front to back. Absent
    // when the window list cannot be read.
    virtual std::optional<QList<WindowInfo>> onScreenWindows() = 0;
    // The application that owns windows of this process; absent when it has none.
    virtual std::optional<RunningApplication> application(qint64 processID) = 0;
    // The running applications with this identifier, in the desktop's order.
    virtual QList<RunningApplication> runningApplications(const QString& bundleID) = 0;

    // The process-wide workspace: the desktop's unless a test installed another.
    static Workspace& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the desktop's. Tests.
    static void setShared(Workspace* workspace);
};

} // namespace vantu
