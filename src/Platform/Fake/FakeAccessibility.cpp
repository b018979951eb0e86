#include "Platform/Fake/FakeAccessibility.h"

namespace vantu {

std::shared_ptr<FakeAccessibleElement> FakeAccessibleElement::addChild(AccessibleRole role, std::optional<QString> roleName)
{
    auto child = std::make_shared<FakeAccessibleElement>(role, std::move(roleName));
    if (!m_children)
        m_children = QList<std::shared_ptr<AccessibleElement>>{};
    m_children->append(child);
    return child;
}

FakeAccessibility& FakeAccessibility::operator=(FakeAccessibility&& other)
{
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_focused = std::move(other.m_focused);
    m_windows = std::move(other.m_windows);
    m_windowQueries = other.m_windowQueries;
    m_abandoned = other.m_abandoned;
    return *this;
}

std::shared_ptr<AccessibleElement> FakeAccessibility::focusedElement(qint64 processID)
{
    std::unique_lock lock(m_mutex);
    waitWhileHeld(lock);
    return m_focused.value(processID);
}

std::shared_ptr<AccessibleElement> FakeAccessibility::focusedWindow(qint64 processID)
{
    std::unique_lock lock(m_mutex);
    ++m_windowQueries;
    waitWhileHeld(lock);
    return m_windows.value(processID);
}

void FakeAccessibility::setFocusedElement(qint64 processID, std::shared_ptr<AccessibleElement> element)
{
    std::lock_guard lock(m_mutex);
    m_focused.insert(processID, std::move(element));
}

void FakeAccessibility::setFocusedWindow(qint64 processID, std::shared_ptr<AccessibleElement> window)
{
    std::lock_guard lock(m_mutex);
    m_windows.insert(processID, std::move(window));
}

int FakeAccessibility::windowQueries() const
{
    std::lock_guard lock(m_mutex);
    return m_windowQueries;
}

void FakeAccessibility::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void FakeAccessibility::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

int FakeAccessibility::waitingQueries() const
{
    std::lock_guard lock(m_mutex);
    return m_waiting;
}

int FakeAccessibility::abandonedQueries() const
{
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

void FakeAccessibility::waitWhileHeld(std::unique_lock<std::mutex>& lock)
{
    ++m_waiting;
    if (!m_released.wait_for(lock, holdGuard, [this] { return !m_held; }))
        ++m_abandoned;
    --m_waiting;
}

} // namespace vantu
