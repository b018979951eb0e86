#pragma once

#include <QDBusConnection>

namespace vantu {

// The desktop's switch for assistive technologies: the `org.a11y.Status` properties of the
// accessibility bus launcher (`org.a11y.Bus` on the session bus). Applications read it when they
// start: while it is off (the default of most desktops) browsers and GTK applications do not put
// their accessibility trees on the accessibility bus. Reads never start the launcher; each call
// waits at most `callTimeoutMs` for it.
class AssistiveTechnologyStatus {
public:
    static constexpr int callTimeoutMs = 500;

    explicit AssistiveTechnologyStatus(QDBusConnection bus = QDBusConnection::sessionBus());

    // True when `IsEnabled` or `ScreenReaderEnabled` is set; false without a launcher or bus.
    bool isEnabled() const;
    // Sets `IsEnabled`, as the desktop's accessibility settings do, and in a GNOME session also the
    // "toolkit-accessibility" setting that GNOME's own settings keep it in. True when the launcher
    // took the new value.
    bool enable() const;

private:
    bool readFlag(const QString& name) const;

    QDBusConnection m_bus;
};

} // namespace vantu
