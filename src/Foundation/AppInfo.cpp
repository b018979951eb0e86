#include "Foundation/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace vantu::AppInfo {

QString bundleIdentifier()
{
    return QStringLiteral(VANTU_BUNDLE_ID);
}

QString version()
{
    return QStringLiteral(VANTU_VERSION);
}

QString displayName()
{
    return QStringLiteral("Vantu");
}

QString releaseName()
{
    return bundleIdentifier() + QLatin1Char('@') + version();
}

namespace {

QString xdgHome(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + fallback;
}

} // namespace

QString dataDirectory()
{
    const QString path = xdgHome("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QLatin1Char('/')
        + bundleIdentifier();
    ensurePrivateDirectory(path);
    return path;
}

QString configDirectory()
{
    const QString path = xdgHome("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QLatin1Char('/')
        + bundleIdentifier();
    ensurePrivateDirectory(path);
    return path;
}

bool ensurePrivateDirectory(const QString& path)
{
    QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return false;
    if (!info.exists() && !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace vantu::AppInfo
