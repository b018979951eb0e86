#include "Platform/InstalledApplications.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<InstalledApplications*> installedApplicationsInstalled{nullptr};
}

InstalledApplications::~InstalledApplications() = default;

InstalledApplications& InstalledApplications::shared()
{
    if (InstalledApplications* applications = installedApplicationsInstalled.load())
        return *applications;
    return SystemPlatform::installedApplications();
}

void InstalledApplications::setShared(InstalledApplications* applications)
{
    installedApplicationsInstalled.store(applications);
}

} // namespace vantu
