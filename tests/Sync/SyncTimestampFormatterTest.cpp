// The sync timestamp form: written in UTC with three fractional digits and "Z" whatever the local
// time zone (the tests run in St. John's, UTC-3:30 and -2:30 in summer), read back only in exactly
// that form.
#include "Support/TestSupport.h"
#include "Sync/SyncManager.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

const SyncTimestampFormatter& formatter()
{
    return SyncManager::isoFormatter();
}

TEST(SyncTimestampFormatter, WritesLocalDatesInUTCWithThreeFractionalDigits)
{
    ASSERT_NE(QDateTime(QDate(2025, 3, 1), QTime(4, 45)).offsetFromUtc(), 0) << "needs a TZ away from UTC";
    struct Case {
        QDateTime date;
        const char* expected;
    };
    const Case cases[] = {
        {QDateTime(QDate(2025, 3, 1), QTime(4, 45, 30, 123)), "2025-03-01T08:15:30.123Z"},
        {QDateTime(QDate(2025, 7, 1), QTime(12, 0, 0, 5)), "2025-07-01T14:30:00.005Z"},      // summer time
        {QDateTime(QDate(2025, 12, 31), QTime(22, 0)), "2026-01-01T01:30:00.000Z"},         // next day in UTC
        {QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30, 999), QTimeZone::utc()), "2025-03-01T08:15:30.999Z"},
        {QDateTime(QDate(2025, 3, 1), QTime(9, 15, 30), QTimeZone(3600)), "2025-03-01T08:15:30.000Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatter().string(c.date), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_EQ(SyncManager::isoFormatter().string(QDateTime()), QString());
}

TEST(SyncTimestampFormatter, ReadsItsOwnFormBackToTheSameInstant)
{
    for (const char* text : {"2025-03-01T08:15:30.123Z", "2024-02-29T23:59:59.999Z", "1999-12-31T00:00:00.000Z"}) {
        const auto date = formatter().date(QString::fromLatin1(text));
        ASSERT_TRUE(date) << text;
        EXPECT_EQ(formatter().string(*date), QString::fromLatin1(text));
    }
    EXPECT_EQ(formatter().date(QStringLiteral("2025-03-01T08:15:30.123Z")),
              QDateTime(QDate(2025, 3, 1), QTime(8, 15, 30, 123), QTimeZone::utc()));
    const QDateTime local(QDate(2026, 6, 1), QTime(18, 5, 7, 42));
    EXPECT_EQ(formatter().date(formatter().string(local)), local);
}

TEST(SyncTimestampFormatter, AnyOtherFormReadsAsNone)
{
    const char16_t* texts[] = {
        u"",
        u"2025-03-01T08:15:30Z",          // no fraction
        u"2025-03-01T08:15:30.12Z",       // two digits
        u"2025-03-01T08:15:30.1234Z",     // four digits
        u"2025-03-01T08:15:30.123",       // no zone
        u"2025-03-01T08:15:30.123+00:00", // an offset instead of Z
        u"2025-03-01T08:15:30.123z",
        u"2025-03-01t08:15:30.123Z",
        u"2025-03-01 08:15:30.123Z",
        u" 2025-03-01T08:15:30.123Z",
        u"2025-03-01T08:15:30.123Z ",
        u"2025-02-29T08:15:30.123Z",      // not a leap year
        u"2025-13-01T08:15:30.123Z",
        u"2025-03-01T24:00:00.000Z",
        u"2025-03-01T08:60:00.000Z",
        u"2025-03-01T08:15:60.000Z",
        u"0000-03-01T08:15:30.123Z",      // no year 0
        u"+025-03-01T08:15:30.123Z",
        u"2025-03-01T08:15:30.-12Z",
        u"２025-03-01T08:15:30.123Z",     // a digit that is not ASCII
        u"2025/03/01T08:15:30.123Z",
    };
    for (const char16_t* text : texts)
        EXPECT_FALSE(formatter().date(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
}

} // namespace
