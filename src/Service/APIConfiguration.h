#pragma once

#include <QString>
#include <QUrl>

namespace vantu {

// Where the service lives and how its addresses are formed.
class APIConfiguration {
public:
    APIConfiguration() = delete;

    // The service's base URL, read anew at each call: the VANTU_API_BASE_URL environment variable
    // when it holds an absolute URL, else the built-in address.
    static QUrl apiBaseURL();
    static QUrl builtInBaseURL();

    // `base` with `path` ("api/v1/transcribe") appended as path components: exactly one slash
    // between the two, and a path of the base kept in front.
    static QUrl endpointURL(const QUrl& base, const QString& path);

    // Whether the bearer token may be sent to this address: https, or http to a loopback host.
    static bool mayCarryToken(const QUrl& url);
};

} // namespace vantu
