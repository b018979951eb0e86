#pragma once

#include <QString>

// The Exec= key of desktop entries (autostart and application entries alike).
namespace vantu::DesktopEntryExec {

// Quotes one argument of Exec= as the desktop-entry rules ask: inside double quotes, `"`, `` ` ``,
// `$` and `\` are escaped with a backslash; the value as a whole then escapes each backslash again
// and doubles `%` (so that no part of a path reads as a field code). Whatever the argument holds,
// it stays one argument and the command stays the one given.
QString quotedArgument(const QString& argument);

} // namespace vantu::DesktopEntryExec
