#pragma once

#include "Platform/InstalledApplications.h"

namespace vantu {

// The installed applications of a freedesktop.org desktop: its desktop entries, identified by
// desktop-file id as the frontmost-application code identifies running ones (DesktopEntryIndex).
class DesktopEntryApplications final : public InstalledApplications {
public:
    QList<ApplicationEntry> applications() override;
    std::optional<ApplicationEntry> application(const QString& bundleID) override;
};

} // namespace vantu
