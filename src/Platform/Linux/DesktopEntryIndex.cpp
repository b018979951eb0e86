#include "Platform/Linux/DesktopEntryIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QStringList>

namespace vantu {

QStringList DesktopEntryIndex::applicationFolders()
{
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    folders << home;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    folders << dirs.split(u':', Qt::SkipEmptyParts);
    QStringList result;
    for (const QString& folder : folders) {
        const QString applications = QDir::cleanPath(folder + QStringLiteral("/applications"));
        if (!result.contains(applications))
            result << applications;
    }
    return result;
}

namespace {

QString idFor(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& folder : DesktopEntryIndex::applicationFolders()) {
        if (clean.startsWith(folder + u'/')) {
            QString relative = clean.mid(folder.size() + 1);
            relative.chop(int(strlen(".desktop")));
            return relative.replace(u'/', u'-');
        }
    }
    return QFileInfo(clean).completeBaseName();
}

// A boolean value of the desktop-entry format.
bool isTrue(const QString& value)
{
    return value == QStringLiteral("true") || value == QStringLiteral("1");
}

// A string value with the format's escapes (\s, \n, \t, \r, \\) resolved.
QString unescaped(const QString& value)
{
    if (!value.contains(u'\\'))
        return value;
    QString result;
    result.reserve(value.size());
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar c = value.at(index);
        if (c != u'\\' || index + 1 == value.size()) {
            result.append(c);
            continue;
        }
        const QChar next = value.at(++index);
        switch (next.unicode()) {
        case 's': result.append(u' '); break;
        case 'n': result.append(u'\n'); break;
        case 't': result.append(u'\t'); break;
        case 'r': result.append(u'\r'); break;
        case '\\': result.append(u'\\'); break;
        default: result.append(c).append(next); break;
        }
    }
    return result;
}

// The desktop file of `id` below `folder`: "<id>.desktop", else, at each "-" of the id, the rest
// of the id below the subfolder named by the part before it. Only subfolders that exist are
// entered, and only those a listing enters (not hidden, not links), so the lookup finds what a
// listing finds.
QString fileForId(const QString& folder, const QString& id)
{
    if (id.isEmpty() || id.startsWith(u'.'))
        return {};
    const QString direct = folder + u'/' + id + QStringLiteral(".desktop");
    if (QFileInfo(direct).isFile())
        return direct;
    for (qsizetype dash = id.indexOf(u'-'); dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        const QString subfolder = folder + u'/' + id.left(dash);
        const QFileInfo info(subfolder);
        if (!info.isDir() || info.isSymLink())
            continue;
        const QString found = fileForId(subfolder, id.mid(dash + 1));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

std::optional<DesktopEntryIndex::Parsed> DesktopEntryIndex::parse(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".desktop")))
        return std::nullopt;
    // Regular files only: opening a named pipe would wait for a writer for ever.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QLocale locale;
    const QString fullLocale = locale.name();                       // zh_TW
    const QString language = fullLocale.section(u'_', 0, 0);        // zh
    QString name, nameFull, nameLanguage, wmClass, icon, type;
    bool hasMainGroup = false, hidden = false, noDisplay = false;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // The keys read here are all in the main group; the actions' groups follow it.
            if (inMainGroup)
                break;
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            hasMainGroup = hasMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Name"))
            name = value;
        else if (key == QStringLiteral("Name[%1]").arg(fullLocale))
            nameFull = value;
        else if (key == QStringLiteral("Name[%1]").arg(language))
            nameLanguage = value;
        else if (key == QStringLiteral("StartupWMClass"))
            wmClass = value;
        else if (key == QStringLiteral("Icon"))
            icon = unescaped(value);
        else if (key == QStringLiteral("Type"))
            type = value;
        else if (key == QStringLiteral("Hidden"))
            hidden = isTrue(value);
        else if (key == QStringLiteral("NoDisplay"))
            noDisplay = isTrue(value);
    }
    Parsed parsed;
    parsed.name = unescaped(!nameFull.isEmpty() ? nameFull : !nameLanguage.isEmpty() ? nameLanguage : name);
    parsed.startupWMClass = wmClass;
    parsed.icon = icon;
    parsed.listed = hasMainGroup && type == QStringLiteral("Application") && !hidden && !noDisplay
                    && !parsed.name.isEmpty();
    return parsed;
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::entryForFile(const QString& path)
{
    const auto parsed = parse(path);
    if (!parsed)
        return std::nullopt;
    return Entry{idFor(path), parsed->name};
}

void DesktopEntryIndex::load()
{
    m_loaded = true;
    // Earlier folders win: walk them in reverse and let earlier ones overwrite.
    const QStringList folders = applicationFolders();
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        QDirIterator it(*folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const auto parsed = parse(path);
            if (!parsed)
                continue;
            const Entry entry{idFor(path), parsed->name};
            if (!parsed->startupWMClass.isEmpty())
                m_byWMClass.insert(parsed->startupWMClass, entry);
            m_byLowerId.insert(entry.id.toLower(), entry);
            m_byLowerIdTail.insert(entry.id.section(u'.', -1).toLower(), entry);
        }
    }
}

std::optional<DesktopEntryIndex::Entry> DesktopEntryIndex::entryForWindowClass(const QString& windowClass,
                                                                               const QString& instance)
{
    if (!m_loaded)
        load();
    if (!windowClass.isEmpty() && m_byWMClass.contains(windowClass))
        return m_byWMClass.value(windowClass);
    for (const QString& candidate : {windowClass, instance}) {
        if (candidate.isEmpty())
            continue;
        const QString lower = candidate.toLower();
        if (m_byLowerId.contains(lower))
            return m_byLowerId.value(lower);
    }
    for (const QString& candidate : {windowClass, instance}) {
        if (candidate.isEmpty())
            continue;
        const QString lower = candidate.toLower();
        if (m_byLowerIdTail.contains(lower))
            return m_byLowerIdTail.value(lower);
    }
    return std::nullopt;
}

QList<ApplicationEntry> DesktopEntryIndex::installedApplications()
{
    QList<ApplicationEntry> result;
    QSet<QString> decided;  // ids whose file an earlier folder holds
    for (const QString& folder : applicationFolders()) {
        QHash<QString, QString> files;  // id -> its file in this folder
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QStringLiteral(".desktop")))
                continue;
            const QString id = idFor(path);
            if (decided.contains(id))
                continue;
            if (files.contains(id)) {
                // "a-b.desktop" and "a/b.desktop" in one folder: the one the lookup finds.
                files.insert(id, fileForId(folder, id));
                continue;
            }
            files.insert(id, path);
        }
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            decided.insert(file.key());
            const auto parsed = parse(file.value());
            if (parsed && parsed->listed)
                result.append({file.key(), parsed->name, parsed->icon});
        }
    }
    return result;
}

std::optional<ApplicationEntry> DesktopEntryIndex::installedApplication(const QString& id)
{
    if (id.contains(u'/') || id.contains(QChar(0)))
        return std::nullopt;
    for (const QString& folder : applicationFolders()) {
        const QString path = fileForId(folder, id);
        if (path.isEmpty())
            continue;
        // The earliest folder's file decides, listed or not.
        const auto parsed = parse(path);
        if (!parsed || !parsed->listed)
            return std::nullopt;
        return ApplicationEntry{id, parsed->name, parsed->icon};
    }
    return std::nullopt;
}

} // namespace vantu
