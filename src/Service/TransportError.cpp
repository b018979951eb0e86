#include "Service/TransportError.h"

namespace vantu {

TransportError::TransportError(QNetworkReply::NetworkError code, const QString& description)
    : VantuError(description)
    , m_code(code)
{
}

TransportError TransportError::timedOut()
{
    return TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
}

} // namespace vantu
