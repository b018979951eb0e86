#pragma once

#include "Foundation/VantuError.h"

#include <QNetworkReply>

namespace vantu {

// A request that got no answer from the service: no connection, host not found, time-out, a
// broken answer. Reaches callers as it is, not wrapped into VantuAPIError.
//
// Its description is a text of the interface language chosen by the kind of failure (what the user
// can do about it); the network layer's own text, which is English, is kept as `detail()` for logs.
class TransportError : public VantuError {
public:
    TransportError(QNetworkReply::NetworkError code, const QString& detail);

    // No answer arrived within the request's time-out.
    static TransportError timedOut();

    QNetworkReply::NetworkError code() const { return m_code; }
    bool isTimeout() const { return m_code == QNetworkReply::TimeoutError; }
    QString detail() const { return m_detail; }

private:
    QNetworkReply::NetworkError m_code;
    QString m_detail;
};

} // namespace vantu
