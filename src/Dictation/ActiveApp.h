#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <qcorotask.h>
#include <utility>

namespace vantu {

// The application the user works in (never this one), as the dictation sees it at its start and
// again before its text is inserted. The desktop is asked on the desktop queue (DesktopQueue): the
// synchronous calls belong to it, the GUI thread awaits the asynchronous ones.
struct ActiveApp {
    QString bundleID;
    QString displayName;               // the bundle identifier when the application has no name
    std::optional<QString> browserURL; // address of the active tab, when one could be read

    // The frontmost application other than this process; absent when there is none.
    static std::optional<ActiveApp> current();
    // The same without the browser address, which can take an application's accessibility tree.
    static std::optional<ActiveApp> frontmost();
    // frontmost() and BrowserURLDetector::activeTabURL(), asked on the desktop queue.
    static QCoro::Task<std::optional<ActiveApp>> detectFrontmost();
    static QCoro::Task<std::optional<QString>> detectBrowserURL(QString bundleID);
    // Counts one screen-text capture for this application and remembers its name
    // ("screenOCRAppUsageCount", "screenOCRAppUsageNames").
    void recordScreenOCRUsage() const;
    // The frontmost on-screen window larger than 50 × 50 of the first running application with
    // this identifier: its window number and bounds.
    static std::optional<std::pair<quint32, QRect>> frontmostWindowBounds(const QString& bundleID);
    // The same, asked on the desktop queue.
    static QCoro::Task<std::optional<std::pair<quint32, QRect>>> detectFrontmostWindowBounds(QString bundleID);

    friend bool operator==(const ActiveApp&, const ActiveApp&) = default;
};

} // namespace vantu
