#include "Features/Onboarding/PermissionPoll.h"

#include "Foundation/Clock.h"

namespace vantu {

PermissionPoll::PermissionPoll(std::chrono::milliseconds interval, std::function<bool()> isGranted,
                               std::function<void()> onGranted, QObject* parent)
    : QObject(parent), m_interval(interval), m_isGranted(std::move(isGranted)), m_onGranted(std::move(onGranted))
{
}

void PermissionPoll::start()
{
    if (m_timer == nullptr) {
        m_timer = Clock::shared().createTimer(this);
        m_timer->setSingleShot(false);
        connect(m_timer, &Timer::timeout, this, &PermissionPoll::tick);
    }
    m_timer->start(m_interval);
}

void PermissionPoll::stop()
{
    if (m_timer != nullptr)
        m_timer->stop();
}

bool PermissionPoll::isActive() const
{
    return m_timer != nullptr && m_timer->isActive();
}

void PermissionPoll::tick()
{
    if (!m_isGranted())
        return;
    stop();
    m_onGranted();
}

} // namespace vantu
