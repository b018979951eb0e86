#include "Localization/SpeechLanguage.h"

#include <gtest/gtest.h>

#include <QSet>

using vantu::SpeechLanguage;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(SpeechLanguageTest, TableHasTheSixtyThreeLanguagesInPickerOrder)
{
    const QStringList expectedCodes = {
        "zh-TW", "zh-HK", "zh-CN", "en-US", "en-GB", "pt-BR", "pt-PT", "es-ES", "es-419", "fr-FR",
        "fr-CA", "ja",    "ko",    "de",    "af",    "ar",    "hy",    "az",    "be",     "bs",
        "bg",    "ca",    "hr",    "cs",    "da",    "nl",    "et",    "fi",    "gl",     "el",
        "he",    "hi",    "hu",    "is",    "id",    "it",    "kn",    "kk",    "lv",     "lt",
        "mk",    "ms",    "mr",    "mi",    "ne",    "no",    "fa",    "pl",    "ro",     "ru",
        "sr",    "sk",    "sl",    "sw",    "sv",    "tl",    "ta",    "th",    "tr",     "uk",
        "ur",    "vi",    "cy"};
    QStringList codes;
    QSet<QString> distinct;
    for (const SpeechLanguage& language : SpeechLanguage::all()) {
        codes << language.localeCode;
        distinct.insert(language.localeCode);
        EXPECT_FALSE(language.nativeName.isEmpty()) << language.localeCode.toStdString();
    }
    EXPECT_EQ(codes, expectedCodes);
    EXPECT_EQ(distinct.size(), 63);

    const auto& all = SpeechLanguage::all();
    EXPECT_EQ(all[0].nativeName, u("繁體中文（台灣）"));
    EXPECT_EQ(all[2].nativeName, u("简体中文"));
    EXPECT_EQ(all[8].nativeName, u("Español (Latinoamérica)"));
    EXPECT_EQ(all[12].nativeName, u("한국어"));
    EXPECT_EQ(all[43].nativeName, u("Te Reo Māori"));
    EXPECT_EQ(all[62].nativeName, u("Cymraeg"));
}

TEST(SpeechLanguageTest, FindPrefersExactMatchThenFirstRowOfTheBaseThenTheCodeItself)
{
    struct Case {
        const char* code;
        const char* expectedCode;
        const char* expectedName;
    };
    const Case cases[] = {
        {"zh-TW", "zh-TW", "繁體中文（台灣）"},
        {"zh", "zh-TW", "繁體中文（台灣）"},
        {"zh-SG", "zh-TW", "繁體中文（台灣）"},
        {"zh-CN", "zh-CN", "简体中文"},
        {"en", "en-US", "English (US)"},
        {"en-AU", "en-US", "English (US)"},
        {"en-GB", "en-GB", "English (UK)"},
        {"pt", "pt-BR", "Português (Brasil)"},
        {"es-419", "es-419", "Español (Latinoamérica)"},
        {"es-MX", "es-ES", "Español (España)"},
        {"fr-BE", "fr-FR", "Français (France)"},
        {"de-AT", "de", "Deutsch"},
        {"ja", "ja", "日本語"},
        {"cy", "cy", "Cymraeg"},
        // Nothing matches: a language made from the code.
        {"xx-YY", "xx-YY", "xx-YY"},
        {"", "", ""},
        // Codes are case-sensitive: neither the row nor its base matches.
        {"ZH-TW", "ZH-TW", "ZH-TW"},
        {"Ja", "Ja", "Ja"},
        // A code that merely begins like a base is not that base.
        {"zhx", "zhx", "zhx"},
        {"-TW", "-TW", "-TW"},
    };
    for (const Case& c : cases) {
        const SpeechLanguage found = SpeechLanguage::find(u(c.code));
        EXPECT_EQ(found.localeCode, u(c.expectedCode)) << c.code;
        EXPECT_EQ(found.nativeName, u(c.expectedName)) << c.code;
        EXPECT_EQ(found.id(), found.localeCode) << c.code;
    }
}

TEST(SpeechLanguageTest, FamilyIsThePartBeforeTheFirstDash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zh-TW", "zh"}, {"es-419", "es"}, {"ja", "ja"}, {"ko", "ko"},
        {"", ""},         {"a-b-c", "a"},  {"-x", ""},   {"sr-Latn-RS", "sr"},
    };
    for (const auto& [code, family] : cases)
        EXPECT_EQ(SpeechLanguage::family(u(code)), u(family)) << code;
}

TEST(SpeechLanguageTest, LocaleForInterfaceTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zh-TW", "zh-Hant-TW"}, {"zh-HK", "zh-Hant-HK"}, {"zh-CN", "zh-Hans"}, {"ja", "ja"},
        {"ko", "ko"},            {"zh-SG", "zh-Hant"},    {"zh", "zh-Hant"},    {"en-GB", "en"},
        {"en-US", "en"},         {"fr-FR", "en"},         {"de", "en"},         {"ja-JP", "en"},
        {"ko-KR", "en"},         {"", "en"},              {"xx-YY", "en"},
    };
    for (const auto& [code, identifier] : cases)
        EXPECT_EQ(SpeechLanguage::localeIdentifier(u(code)), u(identifier)) << code;

    EXPECT_EQ(SpeechLanguage::locale(u("ja")).language(), QLocale::Japanese);
    EXPECT_EQ(SpeechLanguage::locale(u("zh-TW")).script(), QLocale::TraditionalChineseScript);
    EXPECT_EQ(SpeechLanguage::locale(u("zh-CN")).script(), QLocale::SimplifiedChineseScript);
    EXPECT_EQ(SpeechLanguage::locale(u("de")).language(), QLocale::English);
}

TEST(SpeechLanguageTest, SystemDefaultFollowsTheSystemLocale)
{
    const std::pair<QLocale, const char*> cases[] = {
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "zh-TW"},
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::HongKong), "zh-HK"},
        {QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China), "zh-CN"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "en-US"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "en-GB"},
        {QLocale(QLocale::English, QLocale::Australia), "en-US"},
        {QLocale(QLocale::French, QLocale::Switzerland), "fr-FR"},
        {QLocale(QLocale::French, QLocale::Canada), "fr-CA"},
        {QLocale(QLocale::German, QLocale::Switzerland), "de"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "es-ES"},
        {QLocale(QLocale::Spanish, QLocale::LatinAmerica), "es-419"},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "pt-BR"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "sv"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "ja"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "ko"},
        // A language outside the table dictates in English (US), not Japanese.
        {QLocale(QLocale::Albanian, QLocale::Albania), "en-US"},
        {QLocale(QLocale::Basque, QLocale::Spain), "en-US"},
        // The POSIX locale speaks English.
        {QLocale::c(), "en-US"},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(SpeechLanguage::systemDefault(locale).localeCode, u(expected)) << locale.name().toStdString();

    // The default is always a row of the table.
    EXPECT_TRUE(SpeechLanguage::all().contains(SpeechLanguage::systemDefault()));
}

TEST(SpeechLanguageTest, EqualityAndHashUseBothFields)
{
    const SpeechLanguage row = SpeechLanguage::find(u("ja"));
    const SpeechLanguage same{u("ja"), u("日本語")};
    const SpeechLanguage renamed{u("ja"), u("Japanese")};
    EXPECT_EQ(row, same);
    EXPECT_EQ(qHash(row), qHash(same));
    EXPECT_NE(row, renamed);

    QSet<SpeechLanguage> set{row, same, renamed};
    EXPECT_EQ(set.size(), 2);
}

} // namespace
