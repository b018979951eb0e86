#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <utility>

namespace vantu {

// The application the user works in (never this one), as the dictation sees it at its start and
// again before its text is inserted.
struct ActiveApp {
    QString bundleID;
    QString displayName;               // the bundle identifier when the application has no name
    std::optional<QString> browserURL; // address of the active tab, when one could be read

    // The frontmost application other than this process; absent when there is none.
    static std::optional<ActiveApp> current();
    // Counts one screen-text capture for this application and remembers its name
    // ("screenOCRAppUsageCount", "screenOCRAppUsageNames").
    void recordScreenOCRUsage() const;
    // The frontmost on-screen window larger than 50 × 50 of the first running application with
    // this identifier: its window number and bounds.
    static std::optional<std::pair<quint32, QRect>> frontmostWindowBounds(const QString& bundleID);

    friend bool operator==(const ActiveApp&, const ActiveApp&) = default;
};

} // namespace vantu
