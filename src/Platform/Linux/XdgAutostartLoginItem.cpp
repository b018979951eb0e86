#include "Platform/Linux/XdgAutostartLoginItem.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Platform/Linux/DesktopEntryExec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

VANTU_LOGGING_CATEGORY(lcAutostart, "LoginItem")

namespace vantu {

namespace {

QString configHome()
{
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QStringLiteral("/.config");
}

// Whether the entry's own group says Hidden=true (later groups are actions, not the entry).
bool isHidden(const QByteArray& entry)
{
    bool inEntryGroup = false;
    for (const QByteArray& rawLine : entry.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed() == "Hidden" && line.mid(equals + 1).trimmed() == "true")
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<LoginItem> LoginItem::createSystemLoginItem(std::function<QString()> executablePath)
{
    return std::make_unique<XdgAutostartLoginItem>(std::move(executablePath));
}

XdgAutostartLoginItem::XdgAutostartLoginItem(std::function<QString()> executablePath)
    : m_executablePath(std::move(executablePath))
{
}

QString XdgAutostartLoginItem::entryPath()
{
    return configHome() + QStringLiteral("/autostart/") + AppInfo::bundleIdentifier() + QStringLiteral(".desktop");
}

QString XdgAutostartLoginItem::entryText(const QString& executablePath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vantu\n"
                          "Comment=Voice dictation\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(DesktopEntryExec::quotedArgument(executablePath), AppInfo::bundleIdentifier());
}

bool XdgAutostartLoginItem::isEnabled() const
{
    QFile file(entryPath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    return !isHidden(file.readAll());
}

bool XdgAutostartLoginItem::setEnabled(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return true;
        if (QFile::remove(path))
            return true;
        qCDebug(lcAutostart) << "Cannot remove the autostart entry";
        return false;
    }
    const QString executable = m_executablePath ? m_executablePath() : QString();
    if (!QDir::isAbsolutePath(executable)) {
        qCDebug(lcAutostart) << "No absolute executable path for the autostart entry";
        return false;
    }
    const QByteArray contents = entryText(executable).toUtf8();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        qCDebug(lcAutostart) << "Cannot write the autostart entry:" << file.errorString();
        return false;
    }
    return true;
}

} // namespace vantu
