#pragma once

#include <QHashFunctions>
#include <QList>
#include <QLocale>
#include <QString>

namespace vantu {

// One of the speech languages the user can dictate in. `localeCode` is what settings and modes
// store and what is sent to the service ("zh-TW", "es-419", "ja"); `nativeName` is the language's
// own name, shown in pickers. Codes are compared as exact, case-sensitive strings everywhere.
//
// Everything here is a pure function of its arguments (and, for systemDefault(), of the system
// locale): no state, no locks, callable from any thread.
struct SpeechLanguage {
    QString localeCode;
    QString nativeName;

    const QString& id() const { return localeCode; }

    friend bool operator==(const SpeechLanguage&, const SpeechLanguage&) = default;

    // The 63 languages in picker order. The order matters: a lookup by base language returns the
    // first row of that base ("zh" → zh-TW, "en" → en-US, "pt" → pt-BR, "es" → es-ES, "fr" → fr-FR).
    static const QList<SpeechLanguage>& all();

    // The row whose code equals `code`; else the first row with the same base ("zh-SG" → zh-TW,
    // "de-AT" → de); else a language made from the code itself (both fields = `code`).
    static SpeechLanguage find(const QString& code);

    // The part of a code before its first "-" ("es-419" → "es", "ja" → "ja", "" → "").
    static QString family(const QString& code);

    // The locale of the interface texts for a speech language: "zh-TW" → "zh-Hant-TW",
    // "zh-HK" → "zh-Hant-HK", "zh-CN" → "zh-Hans", "ja" → "ja", "ko" → "ko", any other code starting
    // with "zh" → "zh-Hant", everything else (English variants included) → "en".
    static QString localeIdentifier(const QString& code);
    static QLocale locale(const QString& code);

    // The speech language that fits the system locale (registered as the default of the
    // "speechLanguage" setting at launch): an exact row for the locale's identifier, else for
    // language-region, else the first row of the locale's language, else English (US).
    static SpeechLanguage systemDefault();
    static SpeechLanguage systemDefault(const QLocale& systemLocale);
};

inline size_t qHash(const SpeechLanguage& language, size_t seed = 0) noexcept
{
    return qHashMulti(seed, language.localeCode, language.nativeName);
}

} // namespace vantu

template <>
struct std::hash<vantu::SpeechLanguage> {
    size_t operator()(const vantu::SpeechLanguage& language) const noexcept { return qHash(language); }
};
