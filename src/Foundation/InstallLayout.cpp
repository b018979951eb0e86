#include "Foundation/InstallLayout.h"

#include "Foundation/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantu {

namespace {

// <name> when `canonicalPath` is versions/<name>/<expectedTail> (versions/<name> for an empty
// tail), compared after resolving links; none for any other place.
std::optional<QString> versionNameOf(const QString& versionsDirectory, const QString& canonicalPath,
                                     const QString& expectedTail)
{
    const QString versions = QFileInfo(versionsDirectory).canonicalFilePath();
    if (versions.isEmpty() || canonicalPath.isEmpty())
        return std::nullopt;
    const QString prefix = versions + QLatin1Char('/');
    if (!canonicalPath.startsWith(prefix))
        return std::nullopt;
    const QString rest = canonicalPath.mid(prefix.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? rest : rest.left(slash);
    const QString tail = slash < 0 ? QString() : rest.mid(slash + 1);
    if (name.isEmpty() || tail != expectedTail)
        return std::nullopt;
    return name;
}

} // namespace

InstallLayout::InstallLayout(QString dataDirectory, QString runningExecutable)
    : m_dataDirectory(std::move(dataDirectory)), m_runningExecutable(std::move(runningExecutable))
{
}

InstallLayout InstallLayout::forThisProcess()
{
    return InstallLayout(AppInfo::dataDirectory(), QCoreApplication::applicationFilePath());
}

QString InstallLayout::stableExecutablePath()
{
    return forThisProcess().stableExecutable();
}

QString InstallLayout::versionsDirectory() const
{
    return m_dataDirectory + QStringLiteral("/versions");
}

QString InstallLayout::currentLink() const
{
    return m_dataDirectory + QStringLiteral("/current");
}

QString InstallLayout::versionDirectory(const QString& version) const
{
    return versionsDirectory() + QLatin1Char('/') + version;
}

QString InstallLayout::executableIn(const QString& copyDirectory)
{
    return copyDirectory + QStringLiteral("/bin/vantu");
}

std::optional<QString> InstallLayout::runningVersion() const
{
    return versionNameOf(versionsDirectory(), QFileInfo(m_runningExecutable).canonicalFilePath(),
                         QStringLiteral("bin/vantu"));
}

std::optional<QString> InstallLayout::currentVersion() const
{
    const QFileInfo link(currentLink());
    if (!link.isSymLink())
        return std::nullopt;
    return versionNameOf(versionsDirectory(), link.canonicalFilePath(), QString());
}

QString InstallLayout::stableExecutable() const
{
    if (runningVersion())
        return executableIn(currentLink());
    return m_runningExecutable;
}

} // namespace vantu
