#include "Platform/Linux/X11Workspace.h"

#include "Foundation/Log.h"

#include <QFile>
#include <QHash>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

VANTU_LOGGING_CATEGORY(lcX11Workspace, "X11Workspace")

namespace vantu {

namespace {

// Only this one variable is read from another process's environment.
QString launchedDesktopFile(qint64 processID)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(processID));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QByteArray key = QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE=");
    const QByteArray environment = file.read(1 << 20);
    for (const QByteArray& entry : environment.split('\0')) {
        if (entry.startsWith(key))
            return QFile::decodeName(entry.mid(key.size()));
    }
    return {};
}

} // namespace

X11Workspace::X11Workspace() = default;

std::optional<QList<unsigned long>> X11Workspace::clientWindows()
{
    if (!m_connection.isOpen())
        return std::nullopt;
    const auto list = m_connection.property(m_connection.rootWindow(),
                                            m_connection.atom("_NET_CLIENT_LIST_STACKING"), false, 1 << 20);
    if (!list || list->format != 32)
        return std::nullopt;
    QList<unsigned long> windows;
    for (quint32 window : list->values())
        windows.append(window);
    return windows;
}

qint64 X11Workspace::processOf(unsigned long window)
{
    if (const auto pid = m_connection.cardinal(window, "_NET_WM_PID"); pid && *pid > 0)
        return *pid;
    Display* display = m_connection.display();
    int eventBase = 0, errorBase = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase))
        return 0;
    XResClientIdSpec spec;
    spec.client = window;
    spec.mask = XRES_CLIENT_ID_PID_MASK;
    long count = 0;
    XResClientIdValue* values = nullptr;
    X11ErrorTrap trap(display);
    qint64 pid = 0;
    if (XResQueryClientIds(display, 1, &spec, &count, &values) == Success && !trap.failed()) {
        for (long i = 0; i < count; ++i) {
            if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) {
                pid = XResGetClientPid(&values[i]);
                break;
            }
        }
        XResClientIdsDestroy(count, values);
    }
    return pid > 0 ? pid : 0;
}

RunningApplication X11Workspace::applicationOf(unsigned long window, qint64 processID)
{
    RunningApplication app;
    app.processID = processID;
    if (processID > 0) {
        const QString desktopFile = launchedDesktopFile(processID);
        if (!desktopFile.isEmpty()) {
            if (const auto entry = m_entries.entryForFile(desktopFile)) {
                app.bundleID = entry->id;
                app.localizedName = entry->name;
                return app;
            }
        }
    }
    XClassHint hint{nullptr, nullptr};
    X11ErrorTrap trap(m_connection.display());
    QString instance, windowClass;
    if (XGetClassHint(m_connection.display(), window, &hint)) {
        instance = QString::fromUtf8(hint.res_name ? hint.res_name : "");
        windowClass = QString::fromUtf8(hint.res_class ? hint.res_class : "");
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    trap.failed();
    if (const auto entry = m_entries.entryForWindowClass(windowClass, instance)) {
        app.bundleID = entry->id;
        app.localizedName = entry->name;
        return app;
    }
    app.bundleID = !windowClass.isEmpty() ? windowClass : instance;
    app.localizedName = windowClass;
    return app;
}

bool X11Workspace::isDesktopElement(unsigned long window)
{
    const auto types = m_connection.property(window, m_connection.atom("_NET_WM_WINDOW_TYPE"));
    if (types && types->format == 32) {
        const unsigned long desktop = m_connection.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        const unsigned long dock = m_connection.atom("_NET_WM_WINDOW_TYPE_DOCK");
        for (quint32 type : types->values()) {
            if (type == desktop || type == dock)
                return true;
        }
    }
    return false;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    if (!m_connection.isOpen())
        return std::nullopt;
    const auto active = m_connection.cardinal(m_connection.rootWindow(), "_NET_ACTIVE_WINDOW");
    if (!active || *active == 0)
        return std::nullopt;
    const qint64 pid = processOf(*active);
    RunningApplication app = applicationOf(*active, pid);
    if (app.bundleID.isEmpty() && pid == 0)
        return std::nullopt;
    return app;
}

std::optional<QList<WindowInfo>> X11Workspace::onScreenWindows()
{
    const auto clients = clientWindows();
    if (!clients)
        return std::nullopt;
    Display* display = m_connection.display();
    const Atom stateAtom = m_connection.atom("_NET_WM_STATE");
    // Atoms are 32-bit on the wire, as are the property items they are compared with.
    const auto hidden = static_cast<quint32>(m_connection.atom("_NET_WM_STATE_HIDDEN"));
    QList<WindowInfo> windows;
    for (auto it = clients->crbegin(); it != clients->crend(); ++it) {
        const Window window = *it;
        X11ErrorTrap trap(display);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || trap.failed())
            continue;
        if (attributes.map_state != IsViewable || isDesktopElement(window))
            continue;
        if (const auto state = m_connection.property(window, stateAtom); state && state->values().contains(hidden))
            continue;
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(display, window, m_connection.rootWindow(), 0, 0, &x, &y, &child))
            continue;
        WindowInfo info;
        info.windowNumber = static_cast<quint32>(window);
        info.ownerProcessID = processOf(window);
        info.bounds = QRect(x, y, attributes.width, attributes.height);
        windows.append(info);
    }
    return windows;
}

std::optional<RunningApplication> X11Workspace::application(qint64 processID)
{
    const auto clients = clientWindows();
    if (!clients || processID <= 0)
        return std::nullopt;
    for (auto it = clients->crbegin(); it != clients->crend(); ++it) {
        if (processOf(*it) == processID)
            return applicationOf(*it, processID);
    }
    return std::nullopt;
}

QList<RunningApplication> X11Workspace::runningApplications(const QString& bundleID)
{
    QList<RunningApplication> result;
    const auto clients = clientWindows();
    if (!clients)
        return result;
    QHash<qint64, bool> seen;
    for (auto it = clients->crbegin(); it != clients->crend(); ++it) {
        const qint64 pid = processOf(*it);
        if (pid == 0 || seen.contains(pid))
            continue;
        seen.insert(pid, true);
        RunningApplication app = applicationOf(*it, pid);
        if (app.bundleID == bundleID)
            result.append(app);
    }
    return result;
}

} // namespace vantu
