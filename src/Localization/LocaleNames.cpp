#include "Localization/LocaleNames.h"

#include <QLocale>

#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <vector>

namespace vantu {

std::optional<QString> LocaleNames::displayName(const QString& code, const QString& localeName)
{
    // An empty code is ICU's root locale, "Unknown language": no name either.
    if (code.isEmpty())
        return std::nullopt;
    // ICU names locales with "_" ("zh_TW", "es_419").
    QString icuCode = code;
    icuCode.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QByteArray localeID = icuCode.toUtf8();
    const QByteArray displayLocale = localeName.toUtf8();

    std::vector<UChar> buffer(128);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getDisplayName(localeID.constData(), displayLocale.constData(), buffer.data(),
                                         int32_t(buffer.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        buffer.resize(size_t(length) + 1);
        status = U_ZERO_ERROR;
        length = uloc_getDisplayName(localeID.constData(), displayLocale.constData(), buffer.data(),
                                     int32_t(buffer.size()), &status);
    }
    if (U_FAILURE(status) || length <= 0)
        return std::nullopt;
    static_assert(sizeof(UChar) == sizeof(char16_t));
    const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), length);
    // A code ICU does not know comes back as itself: that is no name.
    if (name.compare(icuCode, Qt::CaseInsensitive) == 0 || name.compare(code, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return name;
}

std::optional<QString> LocaleNames::displayName(const QString& code)
{
    return displayName(code, QLocale::system().name());
}

} // namespace vantu
