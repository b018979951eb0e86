#include "Platform/InstalledApplications.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<InstalledApplications*> installed{nullptr};
}

InstalledApplications::~InstalledApplications() = default;

InstalledApplications& InstalledApplications::shared()
{
    if (InstalledApplications* applications = installed.load())
        return *applications;
    return SystemPlatform::installedApplications();
}

void InstalledApplications::setShared(InstalledApplications* applications)
{
    installed.store(applications);
}

} // namespace vantu
