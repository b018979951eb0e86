#pragma once

#include <QByteArray>
#include <QString>

namespace vantu {

// Registers the application as the handler of its URL scheme with the desktop, so that the browser
// can hand sign-in callbacks back: a desktop entry in $XDG_DATA_HOME/applications (written when
// missing or stale; it also lists Vantu in the desktop's application menu, with its icon) and, when
// the user has chosen no handler for the scheme, the default-handler line in
// $XDG_CONFIG_HOME/mimeapps.list.
namespace UrlSchemeRegistration {

struct Result {
    bool entryWritten = false;     // the desktop entry was created or refreshed
    bool defaultHandlerSet = false; // mimeapps.list now names us for the scheme
    QString error;                 // empty on success
};

// `executablePath` must be absolute. `iconSvg`, when given, is written as the icon the entry names
// ("<bundle id>" in $XDG_DATA_HOME/icons/hicolor/scalable/apps) when it differs from the one there.
Result ensureRegistered(const QString& scheme, const QString& executablePath, const QByteArray& iconSvg = {});
// Where ensureRegistered() puts the icon.
QString iconPath();

// The desktop entry's text for the scheme and executable (exposed for tests).
QString desktopEntry(const QString& scheme, const QString& executablePath);
// One argument of an Exec= line, quoted as the desktop-entry rules ask: inside double quotes, `"`,
// `` ` ``, `$` and `\` are escaped with a backslash; the value as a whole then escapes each
// backslash again and doubles `%` (field codes). Every desktop entry that starts Vantu quotes its
// executable (InstallLayout::stableExecutablePath()) with this.
QString execArgument(const QString& argument);
// The entry's file name: "<bundle id>.desktop".
QString desktopFileName();

} // namespace UrlSchemeRegistration
} // namespace vantu
