#include "Sync/SyncTimestampFormatter.h"

#include <QTimeZone>

namespace vantu {

namespace {

constexpr qsizetype timestampLength = 24; // yyyy-MM-ddTHH:mm:ss.zzzZ

// The value of `count` ASCII digits at `start`, or -1 when one of them is not a digit.
int digits(QStringView text, qsizetype start, qsizetype count)
{
    int value = 0;
    for (qsizetype i = start; i < start + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

const SyncTimestampFormatter& SyncTimestampFormatter::shared()
{
    static const SyncTimestampFormatter formatter;
    return formatter;
}

QString SyncTimestampFormatter::string(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second(), time.msec());
}

std::optional<QDateTime> SyncTimestampFormatter::date(const QString& text) const
{
    if (text.size() != timestampLength)
        return std::nullopt;
    const QStringView view(text);
    const auto separatorAt = [&](qsizetype index, char16_t separator) { return view[index].unicode() == separator; };
    if (!separatorAt(4, u'-') || !separatorAt(7, u'-') || !separatorAt(10, u'T') || !separatorAt(13, u':')
        || !separatorAt(16, u':') || !separatorAt(19, u'.') || !separatorAt(23, u'Z'))
        return std::nullopt;
    const int year = digits(view, 0, 4);
    const int month = digits(view, 5, 2);
    const int day = digits(view, 8, 2);
    const int hour = digits(view, 11, 2);
    const int minute = digits(view, 14, 2);
    const int second = digits(view, 17, 2);
    const int millisecond = digits(view, 20, 3);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || millisecond < 0)
        return std::nullopt;
    const QDate calendarDay(year, month, day);
    const QTime clockTime(hour, minute, second, millisecond);
    if (!calendarDay.isValid() || !clockTime.isValid())
        return std::nullopt;
    return QDateTime(calendarDay, clockTime, QTimeZone::utc());
}

} // namespace vantu
