#pragma once

#include "Foundation/VantuError.h"

#include <QNetworkReply>

namespace vantu {

// A request that got no answer from the service: no connection, host not found, time-out, a
// broken answer. Reaches callers as it is, not wrapped into VantuAPIError.
class TransportError : public VantuError {
public:
    TransportError(QNetworkReply::NetworkError code, const QString& description);

    // No answer arrived within the request's time-out.
    static TransportError timedOut();

    QNetworkReply::NetworkError code() const { return m_code; }
    bool isTimeout() const { return m_code == QNetworkReply::TimeoutError; }

private:
    QNetworkReply::NetworkError m_code;
};

} // namespace vantu
