#pragma once

#include "Foundation/VantuError.h"

namespace vantu {

// The service client's errors. Transport failures, time-outs and decoding failures are not wrapped
// into this type (see TransportError, DecodingError).
class VantuAPIError : public VantuError {
public:
    enum class Kind { httpError, networkError, notAuthenticated, unauthorized, emptyResponse };

    // The service answered with a status other than 200 and 401; `message` is the body text.
    // The description is "HTTP <status>: " followed by the service's own message, or, when the body
    // is a markup page (a proxy's or gateway's error page, which is no message for the user), by a
    // text of the interface language for the status.
    static VantuAPIError httpError(qint64 statusCode, const QString& message);
    // The answer was not an HTTP response; carries the underlying error's description.
    static VantuAPIError networkError(const QString& underlyingDescription);
    // networkError for an answer that is no HTTP response at all.
    static VantuAPIError badServerResponse();
    // No bearer token is stored, or it is empty.
    static VantuAPIError notAuthenticated();
    // The service answered 401 (the user has been signed out by then).
    static VantuAPIError unauthorized();
    // The polish answer carried an empty text.
    static VantuAPIError emptyResponse();

    Kind kind() const { return m_kind; }
    qint64 statusCode() const { return m_statusCode; }
    QString message() const { return m_message; }

private:
    VantuAPIError(Kind kind, QString description, qint64 statusCode = 0, QString message = {});

    Kind m_kind;
    qint64 m_statusCode;
    QString m_message;
};

} // namespace vantu
