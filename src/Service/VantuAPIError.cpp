#include "Service/VantuAPIError.h"

#include "Localization/Localized.h"

namespace vantu {

VantuAPIError::VantuAPIError(Kind kind, QString description, qint64 statusCode, QString message)
    : VantuError(std::move(description))
    , m_kind(kind)
    , m_statusCode(statusCode)
    , m_message(std::move(message))
{
}

VantuAPIError VantuAPIError::httpError(qint64 statusCode, const QString& message)
{
    // Never translated.
    return VantuAPIError(Kind::httpError, QStringLiteral("HTTP %1: %2").arg(statusCode).arg(message), statusCode,
                         message);
}

VantuAPIError VantuAPIError::networkError(const QString& underlyingDescription)
{
    return VantuAPIError(Kind::networkError, localized("網路錯誤：%1").arg(underlyingDescription));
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
