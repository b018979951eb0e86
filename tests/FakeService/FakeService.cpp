#include "FakeService/FakeService.h"

#include "Foundation/Clock.h"
#include "Foundation/TestClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkReply>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

namespace vantu::test {

namespace {

QString routeKey(const QByteArray& method, const QString& path)
{
    return QString::fromLatin1(method.toUpper()) + u' ' + path;
}

enum class ParseState { incomplete, complete, invalid };

// Parses a chunked body starting at `from`. On success `body` holds the data and `end` the
// offset just past the last chunk's trailer.
ParseState parseChunked(const QByteArray& buffer, qsizetype from, QByteArray& body, qsizetype& end)
{
    body.clear();
    qsizetype position = from;
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", position);
        if (lineEnd < 0)
            return ParseState::incomplete;
        QByteArray sizeText = buffer.mid(position, lineEnd - position);
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qsizetype size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return ParseState::invalid;
        position = lineEnd + 2;
        if (size == 0) {
            // Trailers (ignored) end with an empty line.
            for (;;) {
                const qsizetype trailerEnd = buffer.indexOf("\r\n", position);
                if (trailerEnd < 0)
                    return ParseState::incomplete;
                const bool last = trailerEnd == position;
                position = trailerEnd + 2;
                if (last) {
                    end = position;
                    return ParseState::complete;
                }
            }
        }
        if (buffer.size() < position + size + 2)
            return ParseState::incomplete;
        body += buffer.mid(position, size);
        if (buffer.mid(position + size, 2) != "\r\n")
            return ParseState::invalid;
        position += size + 2;
    }
}

// Takes one whole request off the front of `buffer`.
ParseState takeRequest(QByteArray& buffer, RecordedRequest& request, QByteArray& version)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return ParseState::incomplete;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/"))
        return ParseState::invalid;
    request.method = requestLine.at(0);
    request.rawTarget = requestLine.at(1);
    version = requestLine.at(2);
    const qsizetype question = request.rawTarget.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.rawTarget : request.rawTarget.left(question);
    request.rawQuery = question < 0 ? QByteArray() : request.rawTarget.mid(question + 1);
    request.path = QUrl::fromPercentEncoding(rawPath);

    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return ParseState::invalid;
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }

    const qsizetype bodyStart = headerEnd + 4;
    if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
        qsizetype end = 0;
        const ParseState state = parseChunked(buffer, bodyStart, request.body, end);
        if (state == ParseState::complete)
            buffer.remove(0, end);
        return state;
    }
    qsizetype length = 0;
    if (const QByteArray lengthText = request.header("Content-Length"); !lengthText.isNull()) {
        bool ok = false;
        length = lengthText.toLongLong(&ok);
        if (!ok || length < 0)
            return ParseState::invalid;
    }
    if (buffer.size() < bodyStart + length)
        return ParseState::incomplete;
    request.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    return ParseState::complete;
}

} // namespace

struct FakeService::Connection {
    QTcpSocket* socket = nullptr;
    int id = 0;
    QByteArray buffer;
    bool waiting = false; // a delayed answer is due, or the request hangs
};

FakeService::FakeService(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_unauthorized(defaultUnauthorizedResponse())
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeService::onNewConnection);
}

FakeService::~FakeService()
{
    const QList<Connection*> connections = std::exchange(m_connections, {});
    for (Connection* connection : connections) {
        connection->socket->disconnect(this);
        connection->socket->abort();
        delete connection->socket; // deletes the connection too
    }
}

bool FakeService::start(quint16 port)
{
    if (m_server->isListening())
        return true;
    return m_server->listen(QHostAddress::LocalHost, port);
}

bool FakeService::isListening() const
{
    return m_server->isListening();
}

quint16 FakeService::port() const
{
    return m_server->serverPort();
}

QUrl FakeService::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

QUrl FakeService::url(const QString& pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery);
}

void FakeService::route(const QByteArray& method, const QString& path, Handler handler)
{
    m_routes.insert(routeKey(method, path), std::move(handler));
}

void FakeService::route(const QByteArray& method, const QString& path, FakeResponse response)
{
    route(method, path, [response = std::move(response)](const RecordedRequest&) { return response; });
}

void FakeService::enqueue(const QByteArray& method, const QString& path, FakeResponse response)
{
    m_queued[routeKey(method, path)].append(std::move(response));
}

void FakeService::removeRoute(const QByteArray& method, const QString& path)
{
    m_routes.remove(routeKey(method, path));
    m_queued.remove(routeKey(method, path));
}

void FakeService::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void FakeService::setBearerToken(std::optional<QByteArray> token, QStringList publicPaths)
{
    if (token)
        setBearerTokens({*token}, std::move(publicPaths));
    else
        m_tokens.reset();
}

void FakeService::setBearerTokens(QList<QByteArray> tokens, QStringList publicPaths)
{
    m_tokens = std::move(tokens);
    m_publicPaths = std::move(publicPaths);
}

void FakeService::setUnauthorizedResponse(FakeResponse response)
{
    m_unauthorized = std::move(response);
}

FakeResponse FakeService::defaultUnauthorizedResponse()
{
    return FakeResponse::json(401, QByteArray(R"({"error":"unauthorized"})"))
        .withHeader("WWW-Authenticate", "Bearer");
}

QList<RecordedRequest> FakeService::requests() const
{
    return m_requests;
}

QList<RecordedRequest> FakeService::requests(const QByteArray& method, const QString& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.method.compare(method, Qt::CaseInsensitive) == 0 && request.path == path)
            matching.append(request);
    }
    return matching;
}

int FakeService::requestCount() const
{
    return int(m_requests.size());
}

std::optional<RecordedRequest> FakeService::lastRequest() const
{
    if (m_requests.isEmpty())
        return std::nullopt;
    return m_requests.last();
}

void FakeService::clearRequests()
{
    m_requests.clear();
}

bool FakeService::waitForRequests(int count, std::chrono::milliseconds guard)
{
    QDeadlineTimer deadline(guard);
    while (requestCount() < count) {
        if (deadline.hasExpired())
            return requestCount() >= count;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

int FakeService::connectionCount() const
{
    return m_connectionCount;
}

int FakeService::openConnectionCount() const
{
    return int(m_connections.size());
}

void FakeService::closeAllConnections()
{
    const QList<Connection*> connections = m_connections;
    for (Connection* connection : connections)
        connection->socket->disconnectFromHost();
}

void FakeService::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* connection = new Connection{socket, ++m_connectionCount, {}, false};
        m_connections.append(connection);
        connect(socket, &QObject::destroyed, socket, [connection] { delete connection; });
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { onReadyRead(connection); });
        connect(socket, &QTcpSocket::disconnected, this, [this, connection] {
            m_connections.removeOne(connection);
            connection->socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            onReadyRead(connection);
    }
}

void FakeService::onReadyRead(Connection* connection)
{
    connection->buffer += connection->socket->readAll();
    while (!connection->waiting && !connection->buffer.isEmpty()) {
        RecordedRequest request;
        QByteArray version;
        const ParseState state = takeRequest(connection->buffer, request, version);
        if (state == ParseState::incomplete)
            return;
        if (state == ParseState::invalid) {
            connection->buffer.clear();
            connection->waiting = true;
            connection->socket->write(FakeResponse::text(400, "malformed request").serialized(true));
            connection->socket->disconnectFromHost();
            return;
        }
        request.connection = connection->id;
        const QByteArray connectionHeader = request.header("Connection").toLower();
        const bool closeAfter = connectionHeader.contains("close")
            || (version == "HTTP/1.0" && !connectionHeader.contains("keep-alive"));
        handleRequest(connection, std::move(request), closeAfter);
    }
}

void FakeService::handleRequest(Connection* connection, RecordedRequest request, bool closeAfter)
{
    m_requests.append(request);
    const FakeResponse response = answerFor(request);
    Q_EMIT requestReceived(request);

    if (response.behaviour == FakeResponse::Behaviour::hang) {
        connection->waiting = true; // until the client or the test closes the connection
        return;
    }
    if (response.delay <= std::chrono::milliseconds::zero()) {
        send(connection, response, closeAfter);
        return;
    }
    connection->waiting = true;
    Clock::shared().singleShot(response.delay, connection->socket, [this, connection, response, closeAfter] {
        connection->waiting = false;
        send(connection, response, closeAfter);
        if (!connection->waiting && connection->socket->state() == QAbstractSocket::ConnectedState)
            onReadyRead(connection);
    });
}

FakeResponse FakeService::answerFor(const RecordedRequest& request)
{
    if (m_tokens && !m_publicPaths.contains(request.path)) {
        const QByteArray authorization = request.header("Authorization");
        const bool accepted = std::any_of(m_tokens->cbegin(), m_tokens->cend(), [&](const QByteArray& token) {
            return authorization == "Bearer " + token;
        });
        if (!accepted)
            return m_unauthorized;
    }
    const QString key = routeKey(request.method, request.path);
    if (auto queued = m_queued.find(key); queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    if (auto handler = m_routes.find(key); handler != m_routes.end())
        return (*handler)(request);
    if (m_fallback)
        return m_fallback(request);
    return FakeResponse::json(404, QByteArray(R"({"error":"not found"})"));
}

void FakeService::send(Connection* connection, const FakeResponse& response, bool closeAfter)
{
    QTcpSocket* socket = connection->socket;
    if (response.behaviour == FakeResponse::Behaviour::drop) {
        // The client sees the answer stop short of its Content-Length, then the connection end.
        socket->write(response.serialized(false).left(std::max<qsizetype>(0, response.dropAfterBytes)));
        connection->waiting = true;
        connection->buffer.clear();
        socket->disconnectFromHost();
        return;
    }
    const bool close = closeAfter || !response.announceLength || response.header("Connection").toLower().contains("close");
    if (response.behaviour == FakeResponse::Behaviour::trickle) {
        trickle(connection, response, close);
        return;
    }
    socket->write(response.serialized(close));
    if (close) {
        connection->waiting = true;
        connection->buffer.clear();
        socket->disconnectFromHost();
    }
}

bool FakeService::trickleInto(const QObject& client, TestClock& clock, int seconds,
                              const std::function<qint64()>& takenOut)
{
    const auto running = [&client] {
        QList<QNetworkReply*> replies;
        for (QNetworkReply* reply : client.findChildren<QNetworkReply*>()) {
            if (reply->isRunning())
                replies.append(reply);
        }
        return replies;
    };
    const auto received = [&running, &takenOut] {
        qint64 bytes = takenOut ? takenOut() : 0;
        for (QNetworkReply* reply : running())
            bytes += reply->bytesAvailable();
        return bytes;
    };
    const auto waitFor = [](const std::function<bool()>& condition) {
        QDeadlineTimer guard(std::chrono::seconds(20));
        while (!condition()) {
            if (guard.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return true;
    };
    // The head first: from then on every step brings one byte.
    if (!waitFor([&] {
            const QList<QNetworkReply*> replies = running();
            return replies.isEmpty() || replies.first()->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        }))
        return false;
    const qint64 start = received();
    for (int step = 1; step <= seconds; ++step) {
        clock.advance(std::chrono::seconds(1));
        if (!waitFor([&] { return running().isEmpty() || received() >= start + step; }))
            return false;
        if (running().isEmpty())
            return true;
    }
    return true;
}

void FakeService::trickle(Connection* connection, const FakeResponse& response, bool closeAfter)
{
    QTcpSocket* socket = connection->socket;
    const QByteArray whole = response.serialized(closeAfter);
    socket->write(whole.left(whole.size() - response.body.size()));
    connection->waiting = true;
    // One byte per tick, on the application clock; the timer goes with the socket.
    Timer* timer = Clock::shared().createTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &Timer::timeout, socket, [this, connection, timer, sent, body = response.body, closeAfter] {
        QTcpSocket* peer = connection->socket;
        if (*sent < body.size())
            peer->write(body.mid((*sent)++, 1));
        if (*sent < body.size())
            return;
        timer->stop();
        timer->deleteLater();
        if (closeAfter) {
            connection->buffer.clear();
            peer->disconnectFromHost();
            return;
        }
        connection->waiting = false;
        if (peer->state() == QAbstractSocket::ConnectedState)
            onReadyRead(connection);
    });
    timer->start(response.trickleInterval);
}

} // namespace vantu::test
