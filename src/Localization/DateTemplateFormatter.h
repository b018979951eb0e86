#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <memory>

namespace vantu {

// Writes dates the way a locale writes a set of date fields. A skeleton names the fields only
// ("MMM" an abbreviated month, "EEE" an abbreviated weekday, "MMMd" an abbreviated month and its
// day); ICU's pattern generator turns it into the pattern the locale uses for them, with its own
// order, punctuation and stand-alone forms ("LLL", "M月d日", "MMM d"), which QLocale cannot do.
//
// The pattern comes from one locale and the names it writes (months, weekdays) from another, which
// may be the same. Dates are calendar days, free of any time zone. Made once, used for many dates;
// one instance belongs to one thread.
class DateTemplateFormatter {
public:
    // The pattern that `skeleton` gives in `patternLocale`; names are written in `formatLocale`.
    DateTemplateFormatter(const QString& skeleton, const QLocale& patternLocale, const QLocale& formatLocale);
    DateTemplateFormatter(const QString& skeleton, const QLocale& locale)
        : DateTemplateFormatter(skeleton, locale, locale)
    {
    }
    ~DateTemplateFormatter();
    DateTemplateFormatter(DateTemplateFormatter&&) noexcept;
    DateTemplateFormatter& operator=(DateTemplateFormatter&&) noexcept;

    // The ICU pattern in use: the locale's best pattern for the skeleton, or the skeleton itself
    // when ICU has none.
    const QString& pattern() const { return m_pattern; }

    // `date` written with the pattern; the ISO form when ICU cannot format; empty for an invalid date.
    QString string(const QDate& date) const;

    // The pattern `skeleton` gives in `locale`; empty when ICU has none.
    static QString bestPattern(const QString& skeleton, const QLocale& locale);

private:
    struct Formatter;

    QString m_pattern;
    std::unique_ptr<Formatter> m_formatter;
};

} // namespace vantu
