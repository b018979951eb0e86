#include "Service/VantuAPIError.h"

#include "Localization/Localized.h"

namespace vantu {

namespace {

// An error page (HTML, XML) rather than a message: its text starts with markup.
bool isMarkup(const QString& body)
{
    const QString trimmed = body.trimmed();
    return trimmed.startsWith(u'<');
}

// What a status means for the user, for answers that carry no message of the service's own.
QString statusText(qint64 statusCode)
{
    if (statusCode == 502 || statusCode == 503 || statusCode == 504)
        return localized("伺服器暫時無法使用，請稍後再試");
    if (statusCode >= 500)
        return localized("伺服器發生錯誤");
    if (statusCode == 429)
        return localized("請求過於頻繁，請稍後再試");
    if (statusCode >= 400)
        return localized("伺服器拒絕了請求");
    return localized("伺服器回應無效");
}

} // namespace

VantuAPIError::VantuAPIError(Kind kind, QString description, qint64 statusCode, QString message)
    : VantuError(std::move(description))
    , m_kind(kind)
    , m_statusCode(statusCode)
    , m_message(std::move(message))
{
}

VantuAPIError VantuAPIError::httpError(qint64 statusCode, const QString& message)
{
    // The service's own message is shown as it is; a markup page never is.
    const QString shown = isMarkup(message) ? statusText(statusCode) : message;
    return VantuAPIError(Kind::httpError, QStringLiteral("HTTP %1: %2").arg(statusCode).arg(shown), statusCode,
                         message);
}

VantuAPIError VantuAPIError::networkError(const QString& underlyingDescription)
{
    return VantuAPIError(Kind::networkError, localized("網路錯誤：%1").arg(underlyingDescription));
}

VantuAPIError VantuAPIError::badServerResponse()
{
    return networkError(localized("伺服器回應無效"));
}

VantuAPIError VantuAPIError::notAuthenticated()
{
    return VantuAPIError(Kind::notAuthenticated, localized("尚未登入"));
}

VantuAPIError VantuAPIError::unauthorized()
{
    return VantuAPIError(Kind::unauthorized, localized("登入已過期，請重新登入"));
}

VantuAPIError VantuAPIError::emptyResponse()
{
    return VantuAPIError(Kind::emptyResponse, localized("伺服器回傳空結果"));
}

} // namespace vantu
