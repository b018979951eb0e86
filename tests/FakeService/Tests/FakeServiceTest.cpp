#include "FakeService/FakeService.h"
#include "Support/TestSupport.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

class FakeServiceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service.start()); }

    std::unique_ptr<QNetworkReply> send(const QByteArray& method, const QString& pathAndQuery,
                                        const QByteArray& body = {},
                                        const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        QNetworkRequest request(service.url(pathAndQuery));
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        return std::unique_ptr<QNetworkReply>(network.sendCustomRequest(request, method, body));
    }

    static bool finish(QNetworkReply* reply) { return waitUntil([reply] { return reply->isFinished(); }); }
    static int status(QNetworkReply* reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    FakeService service;
    QNetworkAccessManager network;
};

TEST_F(FakeServiceTest, ListensOnLoopbackWithAPortOfItsOwn)
{
    EXPECT_EQ(service.baseUrl().host(), "127.0.0.1");
    EXPECT_EQ(service.baseUrl().scheme(), "http");
    EXPECT_NE(service.port(), 0);
    EXPECT_EQ(service.url("/a/b?c=1").toString(), service.baseUrl().toString() + "/a/b?c=1");

    FakeService second;
    ASSERT_TRUE(second.start());
    EXPECT_NE(second.port(), service.port());
}

TEST_F(FakeServiceTest, RecordsMethodPathQueryHeadersAndBody)
{
    service.route("PUT", "/api/v1/dictionary words", FakeResponse::json(200, QByteArray(R"({"ok":true})")));

    auto reply = send("PUT", "/api/v1/dictionary%20words?since=2026-01-05T09%3A00%3A00Z&limit=50", "{\"w\":1}",
                      {{"Authorization", "Bearer abc"}, {"Content-Type", "application/json"}, {"X-App-Version", "0.1.0"}});
    ASSERT_TRUE(finish(reply.get()));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(status(reply.get()), 200);
    EXPECT_EQ(reply->readAll(), R"({"ok":true})");
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "application/json");

    ASSERT_EQ(service.requestCount(), 1);
    const RecordedRequest request = *service.lastRequest();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/api/v1/dictionary words");
    EXPECT_EQ(request.rawQuery, "since=2026-01-05T09%3A00%3A00Z&limit=50");
    EXPECT_EQ(request.query().queryItemValue("since", QUrl::FullyDecoded), "2026-01-05T09:00:00Z");
    EXPECT_EQ(request.query().queryItemValue("limit"), "50");
    EXPECT_EQ(request.header("authorization"), "Bearer abc");
    EXPECT_EQ(request.header("X-App-Version"), "0.1.0");
    EXPECT_TRUE(request.header("X-Not-Sent").isNull());
    EXPECT_EQ(request.body, "{\"w\":1}");
    EXPECT_EQ(service.requests("put", "/api/v1/dictionary words").size(), 1);
    EXPECT_TRUE(service.requests("GET", "/api/v1/dictionary words").isEmpty());
}

TEST_F(FakeServiceTest, BearerTokenCheckAnswers401AndSparesPublicPaths)
{
    service.setBearerToken(QByteArray("secret-token"), {"/health"});
    service.route("GET", "/api/v1/profile", FakeResponse::json(200, QByteArray(R"({"email":"a@b.c"})")));
    service.route("GET", "/health", FakeResponse::text(200, "ok"));

    struct Case {
        const char* name;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        int expectedStatus;
    };
    const QList<Case> cases{
        {"no token", "/api/v1/profile", {}, 401},
        {"wrong token", "/api/v1/profile", {{"Authorization", "Bearer other"}}, 401},
        {"other scheme", "/api/v1/profile", {{"Authorization", "Basic secret-token"}}, 401},
        {"right token", "/api/v1/profile", {{"Authorization", "Bearer secret-token"}}, 200},
        {"public path", "/health", {}, 200},
    };
    for (const Case& c : cases) {
        auto reply = send("GET", c.path, {}, c.headers);
        ASSERT_TRUE(finish(reply.get())) << c.name;
        EXPECT_EQ(status(reply.get()), c.expectedStatus) << c.name;
        if (c.expectedStatus == 401) {
            EXPECT_EQ(reply->error(), QNetworkReply::AuthenticationRequiredError) << c.name;
            EXPECT_EQ(reply->readAll(), R"({"error":"unauthorized"})") << c.name;
        }
    }
    // Rejected requests are recorded too.
    EXPECT_EQ(service.requestCount(), cases.size());
}

TEST_F(FakeServiceTest, SeveralBearerTokensAreEachAcceptedAndNoOtherIs)
{
    service.setBearerTokens({"first-token", "second-token"});
    service.route("GET", "/api/v1/profile", FakeResponse::json(200, QByteArray(R"({"email":"a@b.c"})")));

    const QList<QPair<QByteArray, int>> cases{
        {"first-token", 200}, {"second-token", 200}, {"first-tokenx", 401}, {"second", 401}, {"", 401}};
    for (const auto& [token, expectedStatus] : cases) {
        auto reply = send("GET", "/api/v1/profile", {}, {{"Authorization", "Bearer " + token}});
        ASSERT_TRUE(finish(reply.get())) << token.toStdString();
        EXPECT_EQ(status(reply.get()), expectedStatus) << token.toStdString();
    }
}

TEST_F(FakeServiceTest, ScriptedStatusHeadersAndRawBodyArriveAsGiven)
{
    const QByteArray binary("\x00\x01\xff\r\n\r\nend", 11);
    service.route("POST", "/raw",
                  FakeResponse::raw(422, binary, "application/octet-stream").withHeader("Retry-After", "7"));

    auto reply = send("POST", "/raw");
    ASSERT_TRUE(finish(reply.get()));
    EXPECT_EQ(status(reply.get()), 422);
    EXPECT_EQ(reply->rawHeader("Retry-After"), "7");
    EXPECT_EQ(reply->readAll(), binary);
}

TEST_F(FakeServiceTest, QueuedAnswersComeFirstThenTheRouteAndUnknownPathsGet404)
{
    service.route("POST", "/polish", FakeResponse::text(200, "route"));
    service.enqueue("POST", "/polish", FakeResponse::text(503, "first"));
    service.enqueue("POST", "/polish", FakeResponse::text(500, "second"));

    QList<QPair<int, QByteArray>> answers;
    for (int i = 0; i < 4; ++i) {
        auto reply = send("POST", "/polish", "x");
        ASSERT_TRUE(finish(reply.get()));
        answers.append({status(reply.get()), reply->readAll()});
    }
    const QList<QPair<int, QByteArray>> expected{{503, "first"}, {500, "second"}, {200, "route"}, {200, "route"}};
    EXPECT_EQ(answers, expected);

    auto unknown = send("GET", "/nowhere");
    ASSERT_TRUE(finish(unknown.get()));
    EXPECT_EQ(status(unknown.get()), 404);

    // A handler sees the request it answers.
    service.route("POST", "/echo", [](const RecordedRequest& request) {
        return FakeResponse::text(200, request.method + " " + request.body);
    });
    auto echo = send("POST", "/echo", "hello");
    ASSERT_TRUE(finish(echo.get()));
    EXPECT_EQ(echo->readAll(), "POST hello");
}

TEST_F(FakeServiceTest, DelayedAnswerWaitsForTheClock)
{
    // The clock must outlive the service whose timers it drives.
    ScopedTestClock clock;
    FakeService slow;
    ASSERT_TRUE(slow.start());
    slow.route("GET", "/slow", FakeResponse::text(200, "late").withDelay(5s));

    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(slow.url("/slow"))));
    ASSERT_TRUE(slow.waitForRequests(1));
    clock->advance(4999ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(reply->isFinished());

    clock->advance(1ms);
    ASSERT_TRUE(finish(reply.get()));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), "late");
}

TEST_F(FakeServiceTest, HungRequestIsRecordedAndNeverAnswered)
{
    service.route("POST", "/transcribe", FakeResponse::hang());

    auto reply = send("POST", "/transcribe", "audio");
    ASSERT_TRUE(service.waitForRequests(1));
    EXPECT_EQ(service.lastRequest()->body, "audio");
    EXPECT_EQ(service.openConnectionCount(), 1);
    EXPECT_FALSE(reply->isFinished());

    // The client gives up: the connection goes away on the service's side too.
    reply->abort();
    EXPECT_TRUE(waitUntil([&] { return service.openConnectionCount() == 0; }));
}

TEST_F(FakeServiceTest, ClosingHungConnectionsEndsTheRequestWithAnError)
{
    service.route("GET", "/hang", FakeResponse::hang());
    auto reply = send("GET", "/hang");
    ASSERT_TRUE(service.waitForRequests(1));

    // The client may send the request again on a new connection once or twice before it gives up.
    ASSERT_TRUE(waitUntil([&] {
        service.closeAllConnections();
        return reply->isFinished();
    }));
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
}

TEST_F(FakeServiceTest, DroppedConnectionEndsTheRequestWithAnError)
{
    const FakeResponse answer = FakeResponse::json(200, QByteArray(R"({"text":"a long enough transcript"})"));
    struct Case {
        const char* name;
        FakeResponse response;
    };
    const QList<Case> cases{
        {"before any byte", FakeResponse::dropAfter(0, answer)},
        {"in the status line", FakeResponse::dropAfter(6, answer)},
        {"in the body", FakeResponse::dropMidBody(answer)},
    };
    for (const Case& c : cases) {
        service.route("POST", "/drop", c.response);
        auto reply = send("POST", "/drop", "x");
        ASSERT_TRUE(finish(reply.get())) << c.name;
        EXPECT_NE(reply->error(), QNetworkReply::NoError) << c.name;
        EXPECT_NE(reply->readAll(), answer.body) << c.name;
    }
    const QByteArray wire = answer.serialized(false);
    const FakeResponse midBody = FakeResponse::dropMidBody(answer);
    EXPECT_GT(midBody.dropAfterBytes, wire.indexOf("\r\n\r\n") + 4);
    EXPECT_LT(midBody.dropAfterBytes, wire.size());
}

TEST_F(FakeServiceTest, MultipartUploadIsRecordedByteForByte)
{
    service.route("POST", "/api/v1/transcribe", FakeResponse::json(200, QByteArray(R"({"text":"ok"})")));

    // Binary audio with bytes that look like line ends and a boundary.
    const QByteArray audio("OggS\x00\x02\r\n--vantu\xff\xfe\r\n\r\n", 20);
    const QByteArray body = QByteArray("--vantu-boundary-1234\r\n"
                                       "Content-Disposition: form-data; name=\"file\"; filename=\"audio.ogg\"\r\n"
                                       "Content-Type: audio/ogg\r\n"
                                       "\r\n")
        + audio
        + "\r\n--vantu-boundary-1234\r\n"
          "Content-Disposition: form-data; name=\"language\"\r\n"
          "\r\n"
          "zh-TW\r\n"
          "--vantu-boundary-1234--\r\n";
    QNetworkRequest request(service.url("/api/v1/transcribe"));
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=vantu-boundary-1234");
    std::unique_ptr<QNetworkReply> reply(network.post(request, body));
    ASSERT_TRUE(finish(reply.get()));
    ASSERT_EQ(reply->error(), QNetworkReply::NoError);

    const RecordedRequest received = *service.lastRequest();
    EXPECT_EQ(received.header("Content-Type"), "multipart/form-data; boundary=vantu-boundary-1234");
    EXPECT_EQ(received.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(received.body, body);
    EXPECT_EQ(received.body.size(), body.size());
}

// Raw HTTP on one socket: several requests in a row (keep-alive), a chunked body, and the
// answer to each in order.
TEST_F(FakeServiceTest, KeepAliveAndChunkedBodiesOnARawConnection)
{
    service.route("POST", "/events", FakeResponse::text(200, "logged"));
    service.route("GET", "/ping", FakeResponse::text(200, "pong"));

    QTcpSocket socket;
    socket.connectToHost(service.baseUrl().host(), service.port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("POST /events HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nX-Order: 1\r\nx-order: 2\r\n\r\n"
                 "5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\n\r\n"
                 "GET /ping HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += socket.readAll();
        return received.count("HTTP/1.1 200 OK") == 2 && received.endsWith("pong");
    })) << received.constData();
    EXPECT_LT(received.indexOf("logged"), received.indexOf("pong"));

    ASSERT_EQ(service.requestCount(), 2);
    const RecordedRequest events = service.requests().at(0);
    EXPECT_EQ(events.body, "hello, world");
    EXPECT_EQ(events.headerValues("X-Order"), (QList<QByteArray>{"1", "2"}));
    EXPECT_EQ(events.headers.at(2).first, "X-Order");
    EXPECT_EQ(service.requests().at(1).path, "/ping");
    EXPECT_EQ(events.connection, service.requests().at(1).connection);
    EXPECT_EQ(service.connectionCount(), 1);
}

TEST_F(FakeServiceTest, MalformedRequestGets400AndTheConnectionCloses)
{
    QTcpSocket socket;
    socket.connectToHost(service.baseUrl().host(), service.port());
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("NONSENSE\r\n\r\n");
    QByteArray received;
    ASSERT_TRUE(waitUntil([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    received += socket.readAll();
    EXPECT_TRUE(received.startsWith("HTTP/1.1 400")) << received.constData();
    EXPECT_EQ(service.requestCount(), 0);
}

} // namespace
