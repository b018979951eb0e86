#pragma once

#include "Foundation/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>

#include <functional>
#include <memory>

namespace vantu {

class GlobalHotkeyMonitor;
class KeyboardEventTap;
class Timer;

// Owns the global hotkey monitor for the life of the application: loads the stored shortcut into
// it, turns each firing into one call of onToggleRecording, reports a tap that cannot be installed
// and retries it every 5 s (on Foundation's clock) until Accessibility is granted and the tap comes
// up, and reloads the shortcut whenever it is saved anew. GUI thread.
class HotkeyManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hotkeyUnavailable READ hotkeyUnavailable NOTIFY hotkeyUnavailableChanged)
public:
    static constexpr std::chrono::milliseconds retryInterval{5000};

    explicit HotkeyManager(KeyboardEventTap& tap, QObject* parent = nullptr);
    // On the system's (or the test-installed) shared tap.
    explicit HotkeyManager(QObject* parent = nullptr);
    ~HotkeyManager() override;

    GlobalHotkeyMonitor& monitor() const { return *m_monitor; }

    // Set before start().
    void setOnToggleRecording(std::function<void()> handler);
    void setOnHotkeyUnavailable(std::function<void()> handler);

    // Loads the shortcut and installs the tap; when that fails, reports it (synchronously) and
    // retries. Each call adds one more observer of "hotkeyShortcutChanged".
    void start();

    // True from a failed installation of the tap until a retry succeeds.
    bool hotkeyUnavailable() const { return m_hotkeyUnavailable; }
    // True while the failed tap is being retried.
    bool isRetrying() const { return !m_retryTimer.isNull(); }

Q_SIGNALS:
    void hotkeyUnavailableChanged();
    void retryTimerChanged();

private:
    void retry();
    void setHotkeyUnavailable(bool unavailable);
    void setRetryTimer(Timer* timer);

    std::unique_ptr<GlobalHotkeyMonitor> m_monitor;
    QList<NotificationCenter::ObserverId> m_observers;
    QPointer<Timer> m_retryTimer;
    std::function<void()> m_onToggleRecording;
    std::function<void()> m_onHotkeyUnavailable;
    bool m_hotkeyUnavailable = false;
};

} // namespace vantu
