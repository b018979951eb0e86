#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace vantu {

// The installed desktop entries ($XDG_DATA_HOME and $XDG_DATA_DIRS "applications" folders), by
// which an application's desktop-file id and display name are found.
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

private:
    struct Parsed {
        QString name;
        QString startupWMClass;
    };
    static std::optional<Parsed> parse(const QString& path);
    void load();

    bool m_loaded = false;
    QHash<QString, Entry> m_byWMClass;      // StartupWMClass
    QHash<QString, Entry> m_byLowerId;      // id, lower-cased
    QHash<QString, Entry> m_byLowerIdTail;  // last dot-separated part of the id, lower-cased
};

} // namespace vantu
