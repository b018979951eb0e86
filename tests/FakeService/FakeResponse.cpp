#include "FakeService/FakeResponse.h"

namespace vantu::test {

FakeResponse& FakeResponse::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

FakeResponse& FakeResponse::withDelay(std::chrono::milliseconds value)
{
    delay = value;
    return *this;
}

FakeResponse& FakeResponse::withStatus(int value)
{
    status = value;
    return *this;
}

FakeResponse& FakeResponse::withoutLength()
{
    announceLength = false;
    return *this;
}

QByteArray FakeResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

FakeResponse FakeResponse::raw(int status, const QByteArray& body, const QByteArray& contentType)
{
    FakeResponse response;
    response.status = status;
    response.body = body;
    if (!contentType.isEmpty())
        response.headers.append({"Content-Type", contentType});
    return response;
}

FakeResponse FakeResponse::text(int status, const QByteArray& body)
{
    return raw(status, body, "text/plain; charset=utf-8");
}

FakeResponse FakeResponse::json(int status, const QJsonDocument& json)
{
    return raw(status, json.toJson(QJsonDocument::Compact), "application/json");
}

FakeResponse FakeResponse::json(int status, const QByteArray& jsonText)
{
    return raw(status, jsonText, "application/json");
}

FakeResponse FakeResponse::empty(int status)
{
    return raw(status, QByteArray(), QByteArray());
}

FakeResponse FakeResponse::hang()
{
    FakeResponse response;
    response.behaviour = Behaviour::hang;
    return response;
}

FakeResponse FakeResponse::dropAfter(qsizetype bytes, FakeResponse answer)
{
    answer.behaviour = Behaviour::drop;
    answer.dropAfterBytes = bytes;
    return answer;
}

FakeResponse FakeResponse::dropMidBody(FakeResponse answer)
{
    const qsizetype head = answer.serialized(false).size() - answer.body.size();
    const qsizetype bytes = head + answer.body.size() / 2;
    return dropAfter(bytes, std::move(answer));
}

FakeResponse FakeResponse::trickle(FakeResponse answer, std::chrono::milliseconds interval)
{
    answer.behaviour = Behaviour::trickle;
    answer.trickleInterval = interval;
    return answer;
}

QByteArray FakeResponse::serialized(bool closeConnection) const
{
    closeConnection = closeConnection || !announceLength;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' '
        + (reason.isEmpty() ? reasonPhrase(status) : reason) + "\r\n";
    bool hasLength = false;
    bool hasConnection = false;
    for (const auto& [name, value] : headers) {
        out += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        hasConnection = hasConnection || name.compare("Connection", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength && announceLength)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (closeConnection && !hasConnection)
        out += "Connection: close\r\n";
    out += "\r\n";
    out += body;
    return out;
}

QByteArray FakeResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 426: return "Upgrade Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

} // namespace vantu::test
