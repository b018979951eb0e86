#include "Updates/UpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace vantu {

namespace {

struct ReadDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// `path` without "./" and empty components (empty for the root itself, "./" or "."); none when it
// is absolute, empty or has "..".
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

// Where the link at `path` points, as written; none when it cannot be read.
std::optional<QString> readLink(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    QByteArray buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink(encoded.constData(), buffer.data(), size_t(buffer.size()));
    if (length < 0 || length >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(buffer.left(length));
}

// Whether the link at `linkComponents` under `root` resolves inside `root`, following every link it
// meets on the way as the system would, but never leaving the tree to look: a step above the root,
// an absolute target or a chain of more than maximumHops links refuses it. A component that does
// not exist counts as a folder, so that nothing created there later could make the link leave.
bool resolvesInside(const QString& root, const QStringList& linkComponents)
{
    constexpr int maximumHops = 40; // the kernel's limit on links followed in one lookup
    // The path walked so far, relative to the root; only real folders (or missing names) in it.
    QStringList resolved = linkComponents.mid(0, linkComponents.size() - 1);
    // The components still to walk, the next one last.
    QStringList remaining;
    const auto followLink = [&remaining](const QString& path) {
        const std::optional<QString> target = readLink(path);
        if (!target || target->isEmpty() || target->startsWith(QLatin1Char('/')))
            return false;
        const QStringList parts = target->split(QLatin1Char('/'));
        for (auto part = parts.crbegin(); part != parts.crend(); ++part)
            remaining.append(*part);
        return true;
    };
    if (!followLink(root + QLatin1Char('/') + linkComponents.join(QLatin1Char('/'))))
        return false;
    int hops = 1;
    while (!remaining.isEmpty()) {
        const QString component = remaining.takeLast();
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (resolved.isEmpty())
                return false;
            resolved.removeLast();
            continue;
        }
        const QString path = root + QLatin1Char('/') + (resolved + QStringList{component}).join(QLatin1Char('/'));
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
            if (++hops > maximumHops || !followLink(path))
                return false;
            continue;
        }
        resolved.append(component);
    }
    return true;
}

// The first link in the tree under `root` that resolves outside it (found by resolvesInside), as a
// path relative to `root`; none when every link stays inside.
std::optional<QString> linkLeavingTree(const QString& root)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            continue;
        const QString relative = base.relativeFilePath(info.filePath());
        if (!resolvesInside(root, relative.split(QLatin1Char('/'))))
            return relative;
    }
    return std::nullopt;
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
        if (components->isEmpty()) {
            // The root folder itself ("./", which `tar -C tree .` packs first): the destination
            // stands for it, with its own permissions.
            if (type != AE_IFDIR)
                return QStringLiteral("unsafe entry name \"%1\"").arg(name);
            continue;
        }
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

    // Each link was checked as it came, as if every component of its target were a folder. A
    // component may be a link itself, one the archive brings before or after, so only the whole
    // tree tells where a link leads: every one must resolve inside it.
    if (const std::optional<QString> link = linkLeavingTree(root))
        return QStringLiteral("link \"%1\" resolves outside the tree").arg(*link);

    // The copy must start: a regular, executable bin/vantu (not a link to something else).
    struct stat status {};
    const QByteArray executable = QFile::encodeName(root + QStringLiteral("/bin/vantu"));
    if (::lstat(executable.constData(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & S_IXUSR) == 0)
        return QStringLiteral("no executable bin/vantu");
    return std::nullopt;
}

} // namespace vantu
