#include "Hotkeys/HotkeyManager.h"

#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationNames.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/KeyShortcut.h"
#include "Platform/KeyboardEventTap.h"
#include "Platform/PermissionProbe.h"

VANTU_LOGGING_CATEGORY(lcHotkeyManager, "HotkeyManager")

namespace vantu {

HotkeyManager::HotkeyManager(KeyboardEventTap& tap, QObject* parent)
    : QObject(parent), m_monitor(std::make_unique<GlobalHotkeyMonitor>(tap))
{
}

HotkeyManager::HotkeyManager(QObject* parent) : HotkeyManager(KeyboardEventTap::shared(), parent)
{
}

HotkeyManager::~HotkeyManager()
{
    delete m_retryTimer.data();
    for (const NotificationCenter::ObserverId observer : std::as_const(m_observers))
        NotificationCenter::defaultCenter().removeObserver(observer);
}

void HotkeyManager::setOnToggleRecording(std::function<void()> handler)
{
    m_onToggleRecording = std::move(handler);
}

void HotkeyManager::setOnHotkeyUnavailable(std::function<void()> handler)
{
    m_onHotkeyUnavailable = std::move(handler);
}

void HotkeyManager::start()
{
    KeyShortcut::migrateLegacyShortcut();
    m_monitor->setShortcut(KeyShortcut::load());
    QPointer<HotkeyManager> self(this);
    m_monitor->setOnTrigger([self] {
        if (!self)
            return;
        qCDebug(lcHotkeyManager) << "Toggle recording hotkey pressed";
        if (const std::function<void()> handler = self->m_onToggleRecording)
            handler();
    });

    const bool started = m_monitor->start();
    setHotkeyUnavailable(!started);
    if (!started) {
        if (const std::function<void()> handler = m_onHotkeyUnavailable)
            handler();
        delete m_retryTimer.data();
        Timer* timer = Clock::shared().createTimer(this);
        timer->setSingleShot(false);
        connect(timer, &Timer::timeout, this, [this, timer] {
            // A tick queued before the timer was replaced or dropped does nothing.
            if (timer == m_retryTimer)
                retry();
        });
        timer->start(retryInterval);
        setRetryTimer(timer);
    }

    GlobalHotkeyMonitor* monitor = m_monitor.get();
    m_observers.append(NotificationCenter::defaultCenter().addObserver(
        NotificationNames::hotkeyShortcutChanged, this, [monitor](const Notification&) {
            monitor->setShortcut(KeyShortcut::load());
            qCInfo(lcHotkeyManager).noquote()
                << QStringLiteral("Hotkey shortcut updated to: %1").arg(monitor->shortcut().displayParts().join(QString()));
        }));
}

void HotkeyManager::retry()
{
    if (!PermissionProbe::shared().isAccessibilityTrusted())
        return;
    if (!m_monitor->start())
        return;
    setHotkeyUnavailable(false);
    qCInfo(lcHotkeyManager) << "keyboard event tap recovered — hotkey is now available";
    Timer* timer = m_retryTimer;
    timer->stop();
    timer->deleteLater();
    setRetryTimer(nullptr);
}

void HotkeyManager::setHotkeyUnavailable(bool unavailable)
{
    if (m_hotkeyUnavailable == unavailable)
        return;
    m_hotkeyUnavailable = unavailable;
    Q_EMIT hotkeyUnavailableChanged();
}

void HotkeyManager::setRetryTimer(Timer* timer)
{
    if (m_retryTimer == timer)
        return;
    m_retryTimer = timer;
    Q_EMIT retryTimerChanged();
}

} // namespace vantu
