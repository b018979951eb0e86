#pragma once

#include "FakeService/FakeResponse.h"
#include "FakeService/RecordedRequest.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace vantu {
class TestClock;
}

namespace vantu::test {

// A loopback stand-in of the service's HTTP API for tests. Each test starts its own on 127.0.0.1
// with a port of the system's choosing, scripts answers per method and path, and afterwards reads
// back every request it received.
//
//   FakeService service;
//   ASSERT_TRUE(service.start());
//   service.setBearerToken("secret");
//   service.route("POST", "/api/v1/transcribe", FakeResponse::json(200, R"({"text":"hi"})"));
//   service.enqueue("POST", "/api/v1/transcribe", FakeResponse::hang());   // first call only
//   … point the client at service.baseUrl() …
//   ASSERT_TRUE(service.waitForRequests(1));
//   EXPECT_EQ(service.requests().first().header("Authorization"), "Bearer secret");
//
// The service runs on the thread that made it: its answers need that thread's event loop running
// (a QCoro await, test::waitUntil, QSignalSpy::wait). Delays run on Foundation's Clock: with a
// TestClock, make the ScopedTestClock before the service, so it outlives the service's timers.
// It speaks HTTP/1.1 with keep-alive; request bodies may come with Content-Length or chunked.
// A raw QTcpServer, so it can also hang and drop.
class FakeService : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    explicit FakeService(QObject* parent = nullptr);
    ~FakeService() override;

    // Listens on 127.0.0.1, port 0 (or the given one). False when it cannot listen.
    bool start(quint16 port = 0);
    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" (no trailing slash).
    QUrl baseUrl() const;
    // baseUrl() with `pathAndQuery` ("/api/v1/x?y=1") appended.
    QUrl url(const QString& pathAndQuery) const;

    // The answer to every request of this method and path (exact match on the decoded path,
    // without the query). A later route for the same method and path replaces the earlier.
    void route(const QByteArray& method, const QString& path, Handler handler);
    void route(const QByteArray& method, const QString& path, FakeResponse response);
    // One-time answers, used in order before the route's own answer.
    void enqueue(const QByteArray& method, const QString& path, FakeResponse response);
    void removeRoute(const QByteArray& method, const QString& path);
    // The answer to requests no route matches (default: 404 with a JSON body).
    void setFallback(Handler handler);

    // With a token, requests must carry "Authorization: Bearer <token>": others get
    // unauthorizedResponse() and reach no route (they are still recorded). Paths in
    // `publicPaths` need no token. std::nullopt turns the check off (the default).
    void setBearerToken(std::optional<QByteArray> token, QStringList publicPaths = {});
    // The same check with several accepted tokens (one per account, say).
    void setBearerTokens(QList<QByteArray> tokens, QStringList publicPaths = {});
    void setUnauthorizedResponse(FakeResponse response);
    static FakeResponse defaultUnauthorizedResponse();

    // Every request received so far, in order of arrival.
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    int requestCount() const;
    std::optional<RecordedRequest> lastRequest() const;
    void clearRequests();
    // Waits (processing events, at most `guard` of real time) until `count` requests arrived.
    bool waitForRequests(int count, std::chrono::milliseconds guard = std::chrono::seconds(20));

    // Connections accepted so far, and those still open.
    int connectionCount() const;
    int openConnectionCount() const;
    // Closes every open connection (hung ones included).
    void closeAllConnections();

    // Drives a trickling answer (FakeResponse::trickle, one byte a second) into a client: moves
    // `clock` on one second at a time, `seconds` times, and after each step waits until the
    // client's replies (the QNetworkReplys under `client`) hold that step's byte, as a slow peer
    // keeps a transfer alive. Stops early, true, once no reply of the client is running any more;
    // false when a byte did not arrive within the hang guard. A client that takes the bytes out of
    // its replies as they come says how many it took with `takenOut` (a file it writes them to).
    static bool trickleInto(const QObject& client, TestClock& clock, int seconds,
                            const std::function<qint64()>& takenOut = {});

Q_SIGNALS:
    void requestReceived(const vantu::test::RecordedRequest& request);

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(Connection* connection);
    void handleRequest(Connection* connection, RecordedRequest request, bool closeAfter);
    FakeResponse answerFor(const RecordedRequest& request);
    void send(Connection* connection, const FakeResponse& response, bool closeAfter);
    void trickle(Connection* connection, const FakeResponse& response, bool closeAfter);

    QTcpServer* m_server = nullptr;
    QList<RecordedRequest> m_requests;
    QHash<QString, Handler> m_routes;
    QHash<QString, QList<FakeResponse>> m_queued;
    Handler m_fallback;
    std::optional<QList<QByteArray>> m_tokens;
    QStringList m_publicPaths;
    FakeResponse m_unauthorized;
    QList<Connection*> m_connections;
    int m_connectionCount = 0;
};

} // namespace vantu::test
