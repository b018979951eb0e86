#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include <optional>

namespace vantu {

// One installed application that a mode can be bound to (its identity is `bundleID`), and the
// process-wide list of them that the application picker shows.
//
// The list is read from disk once, at launch, off the GUI thread (preloadAll); until that scan has
// ended it is empty. It is not observed: a view shows the list as it was when the view last built
// its rows.
struct InstalledApp {
    QString bundleID;
    // The name the desktop shows, in the system language.
    QString name;
    // What the application names as its icon: a name in the icon theme or an absolute file path.
    QString iconName;
    // That icon, made on the GUI thread once the scan has ended; null while it has not been made.
    QIcon icon;

    // Starts the scan on the thread pool and returns at once. When the scan ends, its list replaces
    // cachedApps() in one step on the GUI thread, which then makes the icons. Called once, during
    // launch.
    static void preloadAll();
    // The installed applications sorted by name, ignoring case, in the system's collation; without
    // icons (those are made on the GUI thread). Reads the disk; safe on any thread.
    static QList<InstalledApp> scanApplicationFolders();
    // The result of the launch scan; empty until it has ended. GUI thread.
    static const QList<InstalledApp>& cachedApps();
    // Replaces the list, as the end of a scan does. GUI thread; tests.
    static void setCachedApps(QList<InstalledApp> apps);

    // The icon of the installed application with this identifier, drawn 32 × 32 (for `devicePixelRatio`
    // device pixels per pixel); none when no application has the identifier or its icon cannot be
    // drawn. Looks for the application on disk at each call (a few file checks): views call it when
    // they are built or when their mode changes, never while painting. GUI thread.
    static std::optional<QPixmap> appIcon(const QString& bundleID, qreal devicePixelRatio = 1.0);
    // The icon an application names: the file at an absolute path, else the icon theme's icon of
    // that name (a file extension some entries add is ignored); the theme's generic application icon
    // when neither exists; null when the theme has none either. GUI thread.
    static QIcon iconNamed(const QString& iconName);
};

} // namespace vantu
