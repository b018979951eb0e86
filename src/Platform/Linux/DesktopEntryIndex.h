#pragma once

#include "Platform/InstalledApplications.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantu {

// The installed desktop entries ($XDG_DATA_HOME and $XDG_DATA_DIRS "applications" folders), by
// which an application's desktop-file id and display name are found.
//
// Only the keys named here are read; Exec and the other keys that start a program never are.
class DesktopEntryIndex {
public:
    struct Entry {
        QString id;     // "org.mozilla.firefox" (the file's path below applications/, '/' as '-')
        QString name;   // localised Name, else Name; empty when the file has none
    };

    // The entry of a desktop file given by its path (as a launcher records it).
    std::optional<Entry> entryForFile(const QString& path);
    // The entry whose StartupWMClass is the window class, else whose id is the class or instance
    // (ignoring case).
    std::optional<Entry> entryForWindowClass(const QString& windowClass, const QString& instance);

    // The "applications" folders in the desktop's order ($XDG_DATA_HOME first, then each of
    // $XDG_DATA_DIRS, their defaults when unset), cleaned, without repeats.
    static QStringList applicationFolders();

    // The applications a launcher would list, one per id, unsorted. For an id found in several
    // folders the file in the earliest folder decides, as on the desktop: when it is hidden (a
    // user's copy with Hidden or NoDisplay set), the id is not listed at all. Listed are readable
    // files of at most 1 MiB whose name ends in ".desktop" and whose [Desktop Entry] group has
    // Type=Application, a Name, and neither Hidden nor NoDisplay set. Safe on any thread.
    static QList<ApplicationEntry> installedApplications();
    // The entry installedApplications() lists for this id, found by looking for "<id>.desktop" in
    // each folder (and, for an id with a "-", in the subfolders its parts name) without listing
    // any folder. An id that could leave the folders ("/", a leading ".") finds nothing.
    static std::optional<ApplicationEntry> installedApplication(const QString& id);

private:
    struct Parsed {
        QString name;
        QString startupWMClass;
        QString icon;
        bool listed = false;  // an application a launcher shows
    };
    static std::optional<Parsed> parse(const QString& path);
    void load();

    bool m_loaded = false;
    QHash<QString, Entry> m_byWMClass;      // StartupWMClass
    QHash<QString, Entry> m_byLowerId;      // id, lower-cased
    QHash<QString, Entry> m_byLowerIdTail;  // last dot-separated part of the id, lower-cased
};

} // namespace vantu
