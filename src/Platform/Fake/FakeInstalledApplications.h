#pragma once

#include "Platform/InstalledApplications.h"

#include <condition_variable>
#include <mutex>

namespace vantu {

// Installed applications made up by a test; installs itself as InstalledApplications::shared()
// while alive. A test can hold listings back (holdListings) to see what happens while a scan is
// still under way on another thread; the destructor lets them go.
class FakeInstalledApplications final : public InstalledApplications {
public:
    FakeInstalledApplications();
    ~FakeInstalledApplications() override;

    QList<ApplicationEntry> applications() override;
    std::optional<ApplicationEntry> application(const QString& bundleID) override;

    void setApplications(QList<ApplicationEntry> applications);
    // Listings wait until releaseListings().
    void holdListings();
    void releaseListings();
    // How many listings have started (and how many of them have returned).
    int listingsStarted() const;
    int listingsFinished() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    QList<ApplicationEntry> m_applications;
    bool m_held = false;
    int m_started = 0;
    int m_finished = 0;
};

} // namespace vantu
