#include "Service/TransportError.h"

#include "Localization/Localized.h"

namespace vantu {

namespace {

QString userText(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::HostNotFoundError: return localized("找不到伺服器，請檢查網路連線");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError: return localized("連線逾時，請稍後再試");
    case QNetworkReply::SslHandshakeFailedError: return localized("無法建立安全連線");
    case QNetworkReply::OperationCanceledError: return localized("請求已中止");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError: return localized("無法連線到伺服器，請檢查網路連線");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return localized("伺服器回應無效");
    default: return localized("與伺服器通訊時發生錯誤");
    }
}

} // namespace

TransportError::TransportError(QNetworkReply::NetworkError code, const QString& detail)
    : VantuError(userText(code))
    , m_code(code)
    , m_detail(detail)
{
}

TransportError TransportError::timedOut()
{
    return TransportError(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
}

} // namespace vantu
