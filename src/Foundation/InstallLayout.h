#pragma once

#include <QString>
#include <optional>

namespace vantu {

// Where installed copies of the application live. Each copy is a whole install tree (what
// `cmake --install` writes: bin/vantu and its files) in
//   $XDG_DATA_HOME/<bundle id>/versions/<version>/
// and `current`, a symbolic link next to `versions/`, names the copy that starts. Switching to
// another copy replaces that one link atomically; the copies themselves are never changed once
// in place.
//
// A value of this class is one such layout for a data folder and a running executable (tests make
// their own); the static calls answer for this process.
class InstallLayout {
public:
    // `dataDirectory`: the folder that holds `versions/` and `current`. `runningExecutable`: the
    // path of the executable of the process the answers are for.
    InstallLayout(QString dataDirectory, QString runningExecutable);

    // This process's layout: AppInfo::dataDirectory() and the running executable.
    static InstallLayout forThisProcess();

    // The path that starts the copy the user has installed, for everything that starts Vantu from
    // outside (the URL-scheme entry, autostart, the relaunch after an update): `current/bin/vantu`
    // when this process runs a copy from `versions/`, else the running executable itself (a build
    // tree, a system install). Never resolves `current`, so it stays valid across updates. Cheap:
    // string work and one look at the folder, no writes.
    static QString stableExecutablePath();

    QString dataDirectory() const { return m_dataDirectory; }
    QString versionsDirectory() const;
    // `current` (the link itself, not its target).
    QString currentLink() const;
    QString versionDirectory(const QString& version) const;
    // `<copy>/bin/vantu`.
    static QString executableIn(const QString& copyDirectory);

    // The version folder name of the copy the running executable belongs to: its path is
    // versions/<name>/bin/vantu (after resolving links on both sides). None for any other place.
    std::optional<QString> runningVersion() const;
    // The version folder name `current` points to, when it points into versions/.
    std::optional<QString> currentVersion() const;
    // This layout's answer to stableExecutablePath().
    QString stableExecutable() const;

private:
    QString m_dataDirectory;
    QString m_runningExecutable;
};

} // namespace vantu
