#pragma once

#include <QString>
#include <optional>

namespace vantu {

// Unpacks an update payload (a gzip-compressed tar archive of an install tree) with libarchive,
// never through a shell. Only regular files, folders and symbolic links that stay inside the tree
// are accepted; names are relative and never contain "..", nothing is written through a link,
// permissions lose their setuid, setgid and sticky bits, and the tree must hold an executable
// bin/vantu. An entry naming the root folder itself ("./" or ".", as `tar -C tree .` packs it) is
// skipped. Once unpacked, every link is resolved through the tree as the system would follow it
// (links within links included) and must end inside it. Limits: maximumEntries entries and
// maximumBytes of file contents.
//
// Blocking: call it off the GUI thread.
class UpdateArchive {
public:
    static constexpr int maximumEntries = 20'000;
    static constexpr qint64 maximumBytes = qint64(2) * 1024 * 1024 * 1024;

    UpdateArchive() = delete;

    // Unpacks `archivePath` into `destination` (an existing, empty folder). None on success, else
    // why the archive was refused (for the log); `destination` may then hold part of the tree.
    static std::optional<QString> extract(const QString& archivePath, const QString& destination);
};

} // namespace vantu
