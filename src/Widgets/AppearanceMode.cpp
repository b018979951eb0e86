#include "Widgets/AppearanceMode.h"

#include "Widgets/Theme.h"

namespace vantu {

namespace {

// The raw values are Traditional Chinese texts that double as the captions' keys.
constexpr const char* rawValues[] = {QT_TRID_NOOP("系統"), QT_TRID_NOOP("淺色"), QT_TRID_NOOP("深色")};

} // namespace

std::optional<AppearanceMode> AppearanceMode::fromRawValue(const QString& rawValue)
{
    for (const Case mode : allCases) {
        if (rawValue == QString::fromUtf8(rawValues[mode]))
            return AppearanceMode(mode);
    }
    return std::nullopt;
}

QString AppearanceMode::rawValue() const
{
    return QString::fromUtf8(rawValues[m_case]);
}

bool AppearanceMode::looksDark(const QString& storedValue, bool desktopPrefersDark)
{
    const std::optional<AppearanceMode> mode = fromRawValue(storedValue);
    if (mode == AppearanceMode(light))
        return false;
    if (mode == AppearanceMode(dark))
        return true;
    return desktopPrefersDark;
}

QPalette AppearanceMode::palette(const QString& storedValue, bool desktopPrefersDark)
{
    return looksDark(storedValue, desktopPrefersDark) ? Theme::darkPalette() : Theme::lightPalette();
}

} // namespace vantu
