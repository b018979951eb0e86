#pragma once

#include <QString>

namespace vantu {

// An update the updater offers.
struct UpdateItem {
    // The version compared with the running one ("1.10.0").
    QString version;
    // The version as the user sees it; what the update manager shows and logs.
    QString displayVersion;
};

} // namespace vantu
