#include "Platform/Linux/DesktopEntryIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace vantu {

namespace {

QStringList applicationFolders()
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

QString idFor(const QString& path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& folder : applicationFolders()) {
        if (clean.startsWith(folder + u'/')) {
            QString relative = clean.mid(folder.size() + 1);
            relative.chop(int(strlen(".desktop")));
            return relative.replace(u'/', u'-');
        }
    }
    return QFileInfo(clean).completeBaseName();
}

} // namespace

std::optional<DesktopEntryIndex::Parsed> DesktopEntryIndex::parse(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".desktop")))
        return std::nullopt;
    QFile file(path);
    if (file.size() > 1 << 20 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QLocale locale;
    const QString fullLocale = locale.name();                       // zh_TW
    const QString language = fullLocale.section(u'_', 0, 0);        // zh
    QString name, nameFull, nameLanguage, wmClass;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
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
    }
    Parsed parsed;
    parsed.name = !nameFull.isEmpty() ? nameFull : !nameLanguage.isEmpty() ? nameLanguage : name;
    parsed.startupWMClass = wmClass;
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

} // namespace vantu
