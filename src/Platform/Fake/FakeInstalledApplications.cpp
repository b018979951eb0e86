#include "Platform/Fake/FakeInstalledApplications.h"

#include <chrono>

namespace vantu {

FakeInstalledApplications::FakeInstalledApplications()
{
    InstalledApplications::setShared(this);
}

FakeInstalledApplications::~FakeInstalledApplications()
{
    InstalledApplications::setShared(nullptr);
    releaseListings();
    // A listing still running on another thread reads this object: let it return first.
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [this] { return m_finished == m_started; });
}

QList<ApplicationEntry> FakeInstalledApplications::applications()
{
    std::unique_lock lock(m_mutex);
    ++m_started;
    // The guard only ends a hang: a test that holds listings releases them.
    m_released.wait_for(lock, std::chrono::seconds(60), [this] { return !m_held; });
    QList<ApplicationEntry> result = m_applications;
    ++m_finished;
    m_released.notify_all();
    return result;
}

std::optional<ApplicationEntry> FakeInstalledApplications::application(const QString& bundleID)
{
    std::lock_guard lock(m_mutex);
    for (const ApplicationEntry& entry : std::as_const(m_applications)) {
        if (entry.bundleID == bundleID)
            return entry;
    }
    return std::nullopt;
}

void FakeInstalledApplications::setApplications(QList<ApplicationEntry> applications)
{
    std::lock_guard lock(m_mutex);
    m_applications = std::move(applications);
}

void FakeInstalledApplications::holdListings()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void FakeInstalledApplications::releaseListings()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

int FakeInstalledApplications::listingsStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

int FakeInstalledApplications::listingsFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

} // namespace vantu
