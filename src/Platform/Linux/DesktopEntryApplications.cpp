#include "Platform/Linux/DesktopEntryApplications.h"

#include "Platform/Linux/DesktopEntryIndex.h"

namespace vantu {

QList<ApplicationEntry> DesktopEntryApplications::applications()
{
    return DesktopEntryIndex::installedApplications();
}

std::optional<ApplicationEntry> DesktopEntryApplications::application(const QString& bundleID)
{
    return DesktopEntryIndex::installedApplication(bundleID);
}

} // namespace vantu
