#pragma once

#include <QString>

namespace vantu {

// Facts about this build and where it keeps its files.
namespace AppInfo {

// "ai.vantu.app", or the ".dev" / ".beta" flavour chosen at build time.
QString bundleIdentifier();
// The build's version ("0.1.0").
QString version();
// The application's name in the texts that name it: "Vantu".
QString displayName();
// "ai.vantu.app@<version>", the release name crash reports carry.
QString releaseName();

// $XDG_DATA_HOME/<bundle id>/ (Application Support), created 0700 on first use.
QString dataDirectory();
// $XDG_CONFIG_HOME/<bundle id>/, created 0700 on first use.
QString configDirectory();

// Creates `path` and its missing parents; the last component gets mode 0700.
// Returns false (and leaves what exists alone) when the folder cannot be made.
bool ensurePrivateDirectory(const QString& path);

} // namespace AppInfo
} // namespace vantu
