#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vantu {

// Whether Vantu starts by itself when the user logs in. GUI thread.
class LoginItem {
public:
    virtual ~LoginItem();

    // True exactly when the system will start Vantu at the next login.
    virtual bool isEnabled() const = 0;
    // Registers (true) or removes (false) the start at login. False when the system refused; the
    // caller reads isEnabled() for what holds now.
    virtual bool setEnabled(bool enabled) = 0;

    // The system's start at login, which starts the executable that `executablePath` names (an
    // absolute path, asked for at each switch-on).
    static std::unique_ptr<LoginItem> createSystemLoginItem(std::function<QString()> executablePath);
};

} // namespace vantu
