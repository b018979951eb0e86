#pragma once

#include "Platform/LoginItem.h"

#include <QString>

#include <functional>

namespace vantu {

// The start at login of the Linux desktop: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<bundle id>.desktop, whose Exec= runs the executable the provider
// names (quoted, so that spaces, quotes, `$` or `%` in its path cannot change the command). On
// writes the entry atomically; off deletes it. Enabled exactly when the entry exists and does not
// carry "Hidden=true" (how a desktop's session settings switch an entry off).
class XdgAutostartLoginItem final : public LoginItem {
public:
    explicit XdgAutostartLoginItem(std::function<QString()> executablePath);

    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

    // Where the entry lives.
    static QString entryPath();
    // The entry's text for an executable.
    static QString entryText(const QString& executablePath);

private:
    std::function<QString()> m_executablePath;
};

} // namespace vantu
