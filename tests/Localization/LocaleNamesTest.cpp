// Language names in a given locale, from ICU: codes with "-" and with a numeric region, several
// display languages, codes ICU does not know, and every speech language of the table.
#include "Localization/LocaleNames.h"
#include "Localization/SpeechLanguage.h"

#include <gtest/gtest.h>

#include <QLocale>

using vantu::LocaleNames;
using vantu::SpeechLanguage;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

struct NameCase {
    const char* code;
    const char* locale;
    const char* name; // nullptr: no name
};

TEST(LocaleNamesTest, NamesACodeInTheLanguageOfTheLocaleOrNotAtAll)
{
    const NameCase cases[] = {
        {"de", "en_US", "German"},
        {"zh-TW", "en_US", "Chinese (Taiwan)"},
        {"es-419", "en_US", "Spanish (Latin America)"},
        {"zh-TW", "fr_FR", "chinois (Taïwan)"},
        {"es-419", "fr_FR", "espagnol (Amérique latine)"},
        {"de", "ja_JP", "ドイツ語"},
        {"en-GB", "ja_JP", "英語 (イギリス)"},
        // ICU writes an unknown code back as it is: no name, in any locale.
        {"xx", "en_US", nullptr},
        {"zz", "fr_FR", nullptr},
        {"", "en_US", nullptr},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " in " + c.locale);
        const std::optional<QString> name =
            LocaleNames::displayName(QString::fromUtf8(c.code), QString::fromUtf8(c.locale));
        if (c.name == nullptr) {
            EXPECT_FALSE(name.has_value()) << name->toStdString();
        } else {
            EXPECT_EQ(name, QString::fromUtf8(c.name));
        }
    }
}

TEST(LocaleNamesTest, EverySpeechLanguageHasANameOtherThanItsCode)
{
    for (const QString& locale : {QStringLiteral("en_US"), QStringLiteral("zh_TW"), QStringLiteral("ja_JP")}) {
        for (const SpeechLanguage& language : SpeechLanguage::all()) {
            const std::optional<QString> name = LocaleNames::displayName(language.localeCode, locale);
            ASSERT_TRUE(name.has_value()) << language.localeCode.toStdString() << " in " << locale.toStdString();
            EXPECT_NE(name->toLower(), language.localeCode.toLower());
        }
    }
}

TEST(LocaleNamesTest, TheOneArgumentFormUsesTheSystemLocale)
{
    EXPECT_EQ(LocaleNames::displayName(QStringLiteral("de")),
              LocaleNames::displayName(QStringLiteral("de"), QLocale::system().name()));
}

} // namespace
