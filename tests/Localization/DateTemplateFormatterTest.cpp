// Dates written after a skeleton in the interface languages: the locale's own pattern, names from
// a second locale, and days that no time zone moves (this test runs at UTC+14, see CMakeLists.txt).
#include "Localization/DateTemplateFormatter.h"
#include "Localization/SpeechLanguage.h"

#include <gtest/gtest.h>

#include <QDateTime>

using vantu::DateTemplateFormatter;
using vantu::SpeechLanguage;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

struct TemplateCase {
    const char* skeleton;
    const char* patternLanguage;  // a speech language: its interface locale
    const char* formatLanguage;
    QDate date;
    const char* pattern;
    const char* text;
};

TEST(DateTemplateFormatterTest, WritesTheLocalesPatternForTheSkeleton)
{
    const QDate wednesday(2026, 11, 4);
    const QDate monday(2024, 1, 1);
    const TemplateCase cases[] = {
        {"MMM", "zh-TW", "zh-TW", wednesday, "LLL", "11月"},
        {"EEE", "zh-TW", "zh-TW", monday, "ccc", "週一"},
        {"MMMd", "zh-TW", "zh-TW", wednesday, "M月d日", "11月4日"},
        {"MMM", "en-US", "en-US", wednesday, "LLL", "Nov"},
        {"EEE", "en-US", "en-US", monday, "ccc", "Mon"},
        {"MMMd", "en-US", "en-US", wednesday, "MMM d", "Nov 4"},
        {"EEE", "zh-CN", "zh-CN", monday, "ccc", "周一"},
        {"MMMd", "ja", "ja", wednesday, "M月d日", "11月4日"},
        {"MMMd", "ko", "ko", wednesday, "MMM d일", "11월 4일"},
        // The pattern of one locale with the names of another.
        {"MMMd", "en-US", "zh-TW", wednesday, "MMM d", "11月 4"},
        {"MMMd", "zh-TW", "en-US", wednesday, "M月d日", "11月4日"},
        {"MMM", "zh-TW", "en-US", QDate(2025, 12, 31), "LLL", "Dec"},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(std::string(c.skeleton) + " " + c.patternLanguage + "/" + c.formatLanguage);
        const DateTemplateFormatter formatter(QString::fromLatin1(c.skeleton),
                                              SpeechLanguage::locale(QString::fromLatin1(c.patternLanguage)),
                                              SpeechLanguage::locale(QString::fromLatin1(c.formatLanguage)));
        EXPECT_EQ(formatter.pattern(), QString::fromUtf8(c.pattern));
        EXPECT_EQ(formatter.string(c.date), QString::fromUtf8(c.text));
    }
}

TEST(DateTemplateFormatterTest, EveryDayOfAYearKeepsItsOwnDate)
{
    // Far from UTC, a day's local midnight lies on the day before in UTC: no date may shift.
    ASSERT_EQ(QDateTime(QDate(2026, 6, 1), QTime(12, 0)).offsetFromUtc(), 14 * 3600);
    const DateTemplateFormatter formatter(QStringLiteral("yMMdd"), QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(formatter.pattern(), QStringLiteral("MM/dd/y"));
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1))
        ASSERT_EQ(formatter.string(day), day.toString(QStringLiteral("MM/dd/yyyy")));
}

TEST(DateTemplateFormatterTest, AnInvalidDateWritesNothing)
{
    const DateTemplateFormatter formatter(QStringLiteral("MMMd"), QLocale(QLocale::English));
    EXPECT_EQ(formatter.string(QDate()), QString());
}

} // namespace
