#include "Updates/UpdateArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>

namespace vantu {

namespace {

struct ReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// `path` without "./" and empty components; none when it is absolute, empty or has "..".
std::optional<QStringList> relativeComponents(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList components;
    for (const QString& component : path.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String(".."))
            return std::nullopt;
        components.append(component);
    }
    if (components.isEmpty())
        return std::nullopt;
    return components;
}

// Whether a link at `linkComponents` with the relative `target` stays inside the tree.
bool staysInside(const QStringList& linkComponents, const QString& target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    QStringList resolved = linkComponents;
    resolved.removeLast();
    for (const QString& component : target.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (resolved.isEmpty())
                return false;
            resolved.removeLast();
            continue;
        }
        resolved.append(component);
    }
    return true;
}

QString archiveError(archive* a)
{
    const char* message = archive_error_string(a);
    return message ? QString::fromLocal8Bit(message) : QStringLiteral("unknown archive error");
}

} // namespace

std::optional<QString> UpdateArchive::extract(const QString& archivePath, const QString& destination)
{
    std::unique_ptr<archive, ReadDeleter> reader(archive_read_new());
    std::unique_ptr<archive, WriteDeleter> writer(archive_write_disk_new());
    if (!reader || !writer)
        return QStringLiteral("libarchive could not start");
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    // Ownership is never restored; permissions are, once masked below. Entries are written under
    // the destination's resolved path (the names were checked to be relative first), so that the
    // link check, which looks at every component, meets no link above the tree.
    archive_write_disk_set_options(writer.get(),
                                   ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                       | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
    const QString root = QFileInfo(destination).canonicalFilePath();
    if (root.isEmpty())
        return QStringLiteral("the destination does not exist");

    const QByteArray encodedArchive = QFile::encodeName(archivePath);
    if (archive_read_open_filename(reader.get(), encodedArchive.constData(), 64 * 1024) != ARCHIVE_OK)
        return QStringLiteral("cannot open the archive: %1").arg(archiveError(reader.get()));

    int entries = 0;
    qint64 bytes = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return QStringLiteral("cannot read the archive: %1").arg(archiveError(reader.get()));
        if (++entries > maximumEntries)
            return QStringLiteral("more than %1 entries").arg(maximumEntries);

        const char* rawName = archive_entry_pathname(entry);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        const std::optional<QStringList> components = relativeComponents(name);
        if (!components)
            return QStringLiteral("unsafe entry name \"%1\"").arg(name);
        if (archive_entry_hardlink(entry))
            return QStringLiteral("hard link \"%1\"").arg(name);

        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char* rawTarget = archive_entry_symlink(entry);
            const QString target = rawTarget ? QString::fromUtf8(rawTarget) : QString();
            if (!staysInside(*components, target))
                return QStringLiteral("link \"%1\" leaves the tree").arg(name);
        } else if (type == AE_IFREG) {
            const la_int64_t size = archive_entry_size(entry);
            if (size < 0 || size > maximumBytes - bytes)
                return QStringLiteral("more than %1 bytes").arg(maximumBytes);
        } else if (type != AE_IFDIR) {
            return QStringLiteral("entry \"%1\" is neither a file, a folder nor a link").arg(name);
        }

        const QString path = root + QLatin1Char('/') + components->join(QLatin1Char('/'));
        const QByteArray encodedPath = QFile::encodeName(path);
        archive_entry_set_pathname(entry, encodedPath.constData());
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        archive_entry_set_uid(entry, 0);
        archive_entry_set_gid(entry, 0);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return QStringLiteral("cannot write \"%1\": %2").arg(name, archiveError(writer.get()));

        if (type == AE_IFREG) {
            const void* block = nullptr;
            size_t blockSize = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int read = archive_read_data_block(reader.get(), &block, &blockSize, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK)
                    return QStringLiteral("cannot read \"%1\": %2").arg(name, archiveError(reader.get()));
                bytes += qint64(blockSize);
                if (bytes > maximumBytes)
                    return QStringLiteral("more than %1 bytes").arg(maximumBytes);
                if (archive_write_data_block(writer.get(), block, blockSize, offset) != ARCHIVE_OK)
                    return QStringLiteral("cannot write \"%1\": %2").arg(name, archiveError(writer.get()));
            }
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return QStringLiteral("cannot finish \"%1\": %2").arg(name, archiveError(writer.get()));
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return QStringLiteral("cannot finish the tree: %1").arg(archiveError(writer.get()));

    // The copy must start: a regular, executable bin/vantu (not a link to something else).
    struct stat status {};
    const QByteArray executable = QFile::encodeName(root + QStringLiteral("/bin/vantu"));
    if (::lstat(executable.constData(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & S_IXUSR) == 0)
        return QStringLiteral("no executable bin/vantu");
    return std::nullopt;
}

} // namespace vantu
