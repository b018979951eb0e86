#include "Platform/UrlSchemeRegistration.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

VANTU_LOGGING_CATEGORY(lcSchemeRegistration, "UrlSchemeRegistration")

namespace vantu::UrlSchemeRegistration {

namespace {

QString xdgHome(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + fallback;
}

bool writeAtomically(const QString& path, const QByteArray& contents, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

QString execArgument(const QString& argument)
{
    QString quoted;
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

QString desktopFileName()
{
    return AppInfo::bundleIdentifier() + QStringLiteral(".desktop");
}

QString desktopEntry(const QString& scheme, const QString& executablePath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vantu\n"
                          "Comment=Voice dictation\n"
                          "Exec=%1 %u\n"
                          "Icon=%3\n"
                          "Terminal=false\n"
                          "Categories=Utility;\n"
                          "MimeType=x-scheme-handler/%2;\n")
        .arg(execArgument(executablePath), scheme, AppInfo::bundleIdentifier());
}

QString iconPath()
{
    return xdgHome("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("/icons/hicolor/scalable/apps/")
        + AppInfo::bundleIdentifier() + QStringLiteral(".svg");
}

Result ensureRegistered(const QString& scheme, const QString& executablePath, const QByteArray& iconSvg)
{
    Result result;
    if (!QDir::isAbsolutePath(executablePath)) {
        result.error = QStringLiteral("the executable path is not absolute");
        return result;
    }
    if (!iconSvg.isEmpty()) {
        // The icon the entry names, in the user's icon theme folder; a missing icon is no reason
        // to leave the scheme unregistered.
        QFile existingIcon(iconPath());
        const bool iconCurrent = existingIcon.open(QIODevice::ReadOnly) && existingIcon.readAll() == iconSvg;
        existingIcon.close();
        QString iconError;
        if (!iconCurrent && !writeAtomically(iconPath(), iconSvg, &iconError))
            qCWarning(lcSchemeRegistration) << "Cannot write the application icon:" << iconError;
    }

    const QString entryPath = xdgHome("XDG_DATA_HOME", QStringLiteral("/.local/share"))
        + QStringLiteral("/applications/") + desktopFileName();
    const QByteArray entry = desktopEntry(scheme, executablePath).toUtf8();
    QFile existing(entryPath);
    const bool current = existing.open(QIODevice::ReadOnly) && existing.readAll() == entry;
    existing.close();
    if (!current) {
        if (!writeAtomically(entryPath, entry, &result.error)) {
            qCWarning(lcSchemeRegistration) << "Cannot write the desktop entry:" << result.error;
            return result;
        }
        result.entryWritten = true;
    }

    // The user's choice of handler wins; we only fill the gap.
    const QString mimeappsPath = xdgHome("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/mimeapps.list");
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    QStringList lines;
    QFile mimeapps(mimeappsPath);
    if (mimeapps.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(mimeapps.readAll()).split(QLatin1Char('\n'));
    mimeapps.close();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    qsizetype section = -1;
    qsizetype sectionEnd = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (section >= 0) {
                sectionEnd = i;
                break;
            }
            if (line == QLatin1String("[Default Applications]"))
                section = i;
        } else if (section >= 0 && line.startsWith(mimeType + QLatin1Char('='))) {
            result.defaultHandlerSet = line.section(QLatin1Char('='), 1).split(QLatin1Char(';')).first()
                == desktopFileName();
            return result;
        }
    }
    const QString handlerLine = mimeType + QLatin1Char('=') + desktopFileName();
    if (section < 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("[Default Applications]") << handlerLine;
    } else {
        // At the end of the section, before the blank lines that separate it from the next.
        while (sectionEnd > section + 1 && lines[sectionEnd - 1].trimmed().isEmpty())
            --sectionEnd;
        lines.insert(sectionEnd, handlerLine);
    }
    if (!writeAtomically(mimeappsPath, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &result.error)) {
        qCWarning(lcSchemeRegistration) << "Cannot write mimeapps.list:" << result.error;
        return result;
    }
    result.defaultHandlerSet = true;
    return result;
}

} // namespace vantu::UrlSchemeRegistration
