#pragma once

#include <QPalette>
#include <QString>

#include <array>
#include <optional>

namespace vantu {

// The user's appearance choice, stored as its raw value under "appearanceMode" (absent: "系統").
// "淺色" and "深色" force the light or dark look on the windows that follow the choice; "系統", and
// any other stored text, leaves them to the desktop's colour scheme.
class AppearanceMode {
public:
    enum Case { system, light, dark };

    constexpr AppearanceMode(Case value = system) : m_case(value) {}

    // The three modes in the order the settings screen shows them.
    static constexpr std::array<Case, 3> allCases{system, light, dark};

    // Exactly "系統", "淺色" or "深色"; nothing for any other string.
    static std::optional<AppearanceMode> fromRawValue(const QString& rawValue);

    Case value() const { return m_case; }
    // "系統", "淺色", "深色": also the caption's text key.
    QString rawValue() const;

    // Whether a window following `storedValue` looks dark: "深色" yes, "淺色" no, anything else as
    // the desktop prefers.
    static bool looksDark(const QString& storedValue, bool desktopPrefersDark);
    // The palette such a window is drawn in.
    static QPalette palette(const QString& storedValue, bool desktopPrefersDark);

    friend constexpr bool operator==(AppearanceMode a, AppearanceMode b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

} // namespace vantu
