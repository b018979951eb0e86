#pragma once

#include <QString>

#include <optional>

namespace vantu {

// Names of languages and regions as a locale writes them, from ICU's locale data.
class LocaleNames {
public:
    // The name of the locale `code` ("zh-TW", "es-419", "de") in the language of `localeName` (a
    // POSIX-style locale name as QLocale::name() gives it: "fr_FR", "ja_JP"): "chinois (Taïwan)",
    // "スペイン語 (ラテンアメリカ)". None when ICU has no name for the code and only writes the code
    // back, or fails.
    static std::optional<QString> displayName(const QString& code, const QString& localeName);
    // The same in the system locale (QLocale::system()).
    static std::optional<QString> displayName(const QString& code);
};

} // namespace vantu
