#include "Localization/DateTemplateFormatter.h"

#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace vantu {

namespace {

icu::UnicodeString toICU(const QString& text)
{
    static_assert(sizeof(UChar) == sizeof(char16_t));
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromICU(const icu::UnicodeString& text)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

icu::Locale toICU(const QLocale& locale)
{
    // BCP 47 keeps script and region ("zh-TW", "zh-Hant-HK", "zh"), which ICU reads as they are meant.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status))
        return icu::Locale::getRoot();
    return result;
}

} // namespace

struct DateTemplateFormatter::Formatter {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateTemplateFormatter::DateTemplateFormatter(const QString& skeleton, const QLocale& patternLocale,
                                             const QLocale& formatLocale)
    : m_pattern(bestPattern(skeleton, patternLocale)),
      m_formatter(std::make_unique<Formatter>())
{
    if (m_pattern.isEmpty())
        m_pattern = skeleton;
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toICU(m_pattern), toICU(formatLocale), status);
    if (U_FAILURE(status))
        return;
    // A day is written from its UTC midnight in UTC, so no time zone can move it to a neighbour.
    format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    m_formatter->format = std::move(format);
}

DateTemplateFormatter::~DateTemplateFormatter() = default;
DateTemplateFormatter::DateTemplateFormatter(DateTemplateFormatter&&) noexcept = default;
DateTemplateFormatter& DateTemplateFormatter::operator=(DateTemplateFormatter&&) noexcept = default;

QString DateTemplateFormatter::string(const QDate& date) const
{
    if (!date.isValid())
        return {};
    if (!m_formatter || !m_formatter->format)
        return date.toString(Qt::ISODate);
    const UDate instant = UDate(date.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch());
    icu::UnicodeString text;
    m_formatter->format->format(instant, text);
    return fromICU(text);
}

QString DateTemplateFormatter::bestPattern(const QString& skeleton, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(toICU(locale), status));
    if (U_FAILURE(status) || !generator)
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(toICU(skeleton), status);
    if (U_FAILURE(status))
        return {};
    return fromICU(pattern);
}

} // namespace vantu
