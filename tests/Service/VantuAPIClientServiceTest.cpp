// The service client against the fake service: what reaches the wire, how answers become results
// or errors, sign-out on 401, time-outs on the test clock and cancellation.
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/VantuError.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/DecodingError.h"
#include "Service/DeviceFacts.h"
#include "Service/KeychainManager.h"
#include "Service/TransportError.h"
#include "Service/VantuAPIClient.h"
#include "Service/VantuAPIError.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

QStringList g_log;
QMutex g_logMutex;

void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArray(context.category).startsWith("ai.vantu.app.VantuAPIClient")) {
        QMutexLocker lock(&g_logMutex);
        g_log.append(message);
    }
}

QStringList logLines()
{
    QMutexLocker lock(&g_logMutex);
    return g_log;
}

const QByteArray kTranscribeOK = R"({"text":"你好","likelyNoSpeech":false,"provider":null,"extra":[1]})";

class VantuAPIClientServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceFacts::setMicrophoneNameSource([] { return std::optional<QString>(QStringLiteral("Test Mic")); });
        DeviceFacts::refreshCurrentMicName();
        ASSERT_TRUE(service.start());
        client.setBaseURLProvider([this] { return baseURL.isEmpty() ? service.baseUrl() : baseURL; });
        client.setSignOutHandler([this] { ++signOuts; });
        keychain.save(QStringLiteral("tok-123"), KeychainManager::Key::jwtToken);
        {
            QMutexLocker lock(&g_logMutex);
            g_log.clear();
        }
        previousHandler = qInstallMessageHandler(captureLog);
        QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.VantuAPIClient*=true"));
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());
    }

    // Signed out: the keyring holds nothing, and the manager no longer remembers what it held.
    void signOut()
    {
        keychain.remove(KeychainManager::Key::jwtToken);
        store.removeAll(keychain.service());
    }

    // Every operation that validates its answer, as one call each.
    std::vector<std::pair<const char*, std::function<std::exception_ptr()>>> validatingCalls()
    {
        return {
            {"transcribe", [this] { return failure(client.transcribe("OggS....", "zh", std::nullopt, {})); }},
            {"polish", [this] { return failure(client.polish({{{"role", "user"}, {"content", "x"}}}, "zh-TW", true)); }},
            {"syncPush", [this] { return failure(client.syncPush(SyncPushRequest{})); }},
            {"syncPull", [this] { return failure(client.syncPull(QStringLiteral("t"))); }},
        };
    }

    void routeAll(const FakeResponse& response)
    {
        service.route("POST", "/api/v1/transcribe", response);
        service.route("POST", "/api/v1/polish", response);
        service.route("POST", "/api/v1/sync/push", response);
        service.route("GET", "/api/v1/sync/pull", response);
        service.route("POST", "/api/v1/event", response);
    }

    FakeService service;
    FakeSecretStore store;
    KeychainManager keychain{store, QStringLiteral("ai.vantu.keychain")};
    VantuAPIClient client{keychain};
    QUrl baseURL;
    int signOuts = 0;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(VantuAPIClientServiceTest, TranscriptionSendsTheMultipartBodyAndDecodesTheAnswer)
{
    service.route("POST", "/api/v1/transcribe", FakeResponse::json(200, kTranscribeOK));
    const QByteArray audio("OggS\x00\x01\x02", 7);
    const TranscriptionResult result =
        run(client.transcribe(audio, "zh", QStringLiteral("Vantu"), {QStringLiteral("a"), QStringLiteral("b,c")}));
    EXPECT_EQ(result, (TranscriptionResult{QStringLiteral("你好"), false, std::nullopt, std::nullopt}));

    ASSERT_EQ(service.requestCount(), 1);
    const RecordedRequest request = *service.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/transcribe");
    const QByteArray contentType = request.header("Content-Type");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary="));
    const QByteArray boundary = contentType.mid(int(qstrlen("multipart/form-data; boundary=")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")).match(QString::fromLatin1(boundary)).hasMatch());
    EXPECT_EQ(request.body, VantuAPIClient::transcriptionBody(boundary, audio, "zh", QStringLiteral("Vantu"),
                                                               {QStringLiteral("a"), QStringLiteral("b,c")}));
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-123");
    EXPECT_FALSE(request.hasHeader("X-Onboarding"));

    EXPECT_TRUE(logLines().contains(QStringLiteral("Transcribe OK: <private>... (likelyNoSpeech: false)")))
        << logLines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(VantuAPIClientServiceTest, TwoConcurrentTranscriptionsUseDifferentBoundaries)
{
    service.route("POST", "/api/v1/transcribe", FakeResponse::json(200, kTranscribeOK).withDelay(50ms));
    auto first = client.transcribe("a", "zh", std::nullopt, {});
    auto second = client.transcribe("b", "zh", std::nullopt, {});
    ASSERT_TRUE(service.waitForRequests(2));
    run(std::move(first));
    run(std::move(second));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_NE(requests[0].header("Content-Type"), requests[1].header("Content-Type"));
}

TEST_F(VantuAPIClientServiceTest, TranscriptionAnswerFaultsAreDecodingErrors)
{
    for (const QByteArray& body : {QByteArray(R"({"text":"x"})"), QByteArray(R"({"likelyNoSpeech":true})"),
                                   QByteArray(R"({"text":1,"likelyNoSpeech":true})"), QByteArray("not json"),
                                   QByteArray(R"({"text":"x","likelyNoSpeech":true,"model":5})")}) {
        service.route("POST", "/api/v1/transcribe", FakeResponse::json(200, body));
        const auto error = failure(client.transcribe("x", "zh", std::nullopt, {}));
        EXPECT_NO_THROW((void)errorOf<DecodingError>(error)) << body.constData();
    }
}

TEST_F(VantuAPIClientServiceTest, WithoutATokenNothingIsSent)
{
    routeAll(FakeResponse::json(200, kTranscribeOK));
    for (const bool empty : {false, true}) {
        signOut();
        if (empty)
            keychain.save(QString(), KeychainManager::Key::jwtToken);
        for (const auto& [name, call] : validatingCalls()) {
            const auto error = errorOf<VantuAPIError>(call());
            EXPECT_EQ(error.kind(), VantuAPIError::Kind::notAuthenticated) << name;
        }
    }
    // Let anything that would have been sent arrive.
    EXPECT_FALSE(service.waitForRequests(1, 200ms));
    EXPECT_EQ(service.connectionCount(), 0);
    EXPECT_EQ(signOuts, 0);
}

TEST_F(VantuAPIClientServiceTest, OnboardingHeaderOnEveryRequestWhileMarked)
{
    routeAll(FakeResponse::json(200, QByteArray(R"({"ok":true,"serverTime":"s","text":"t","likelyNoSpeech":false,
        "dictionary":[],"dictionaryCategories":[],"modes":[],"preferences":[]})")));
    run(client.syncPull(std::nullopt));
    client.setIsOnboarding(true);
    run(client.transcribe("x", "zh", std::nullopt, {}));
    run(client.polish({}, std::nullopt, std::nullopt));
    run(client.syncPush(SyncPushRequest{}));
    run(client.syncPull(std::nullopt));
    run(client.reportEvent(QStringLiteral("app_settings_snapshot")));
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 6);
    EXPECT_FALSE(requests[0].hasHeader("X-Onboarding"));
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(requests[i].header("X-Onboarding"), "true") << requests[i].path.toStdString();
    // The common headers reach the service in their order.
    QList<QByteArray> names;
    for (const auto& header : requests[1].headers)
        if (header.first.startsWith("X-") || header.first == "Authorization")
            names.append(header.first);
    EXPECT_EQ(names, (QList<QByteArray>{"Authorization", "X-App-Version", "X-OS-Version", "X-Device-Model", "X-Arch",
                                        "X-Chip-Brand", "X-Mic-Name", "X-App-Settings", "X-Onboarding"}));

    // Cleared, the mark leaves every later request.
    client.setIsOnboarding(false);
    run(client.transcribe("x", "zh", std::nullopt, {}));
    run(client.syncPull(std::nullopt));
    const auto later = service.requests();
    ASSERT_EQ(later.size(), 8);
    EXPECT_FALSE(later[6].hasHeader("X-Onboarding"));
    EXPECT_FALSE(later[7].hasHeader("X-Onboarding"));
}

TEST_F(VantuAPIClientServiceTest, UnauthorizedSignsOutBeforeTheCallerHearsOfIt)
{
    routeAll(FakeResponse::json(401, QByteArray(R"({"error":"expired"})")));
    for (const auto& [name, call] : validatingCalls()) {
        const int before = signOuts;
        const auto error = errorOf<VantuAPIError>(call());
        EXPECT_EQ(error.kind(), VantuAPIError::Kind::unauthorized) << name;
        EXPECT_EQ(signOuts, before + 1) << name;
        EXPECT_EQ(error.description(), QStringLiteral("登入已過期，請重新登入"));
    }
}

TEST_F(VantuAPIClientServiceTest, EventFailuresAreOneLogLineAndNeverSignOut)
{
    const struct {
        FakeResponse response;
        const char* line;
    } cases[] = {
        {FakeResponse::json(401, QByteArray("{}")), "reportEvent 'app_launch' failed: HTTP 401"},
        {FakeResponse::text(500, "boom"), "reportEvent 'app_launch' failed: HTTP 500"},
    };
    for (const auto& c : cases) {
        service.route("POST", "/api/v1/event", c.response);
        {
            QMutexLocker lock(&g_logMutex);
            g_log.clear();
        }
        run(client.reportEvent(QStringLiteral("app_launch"), QJsonObject{{"a", 1}}));
        EXPECT_EQ(logLines(), QStringList{QString::fromUtf8(c.line)});
    }
    EXPECT_EQ(signOuts, 0);
    const RecordedRequest request = *service.lastRequest();
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              (QJsonObject{{"eventType", "app_launch"}, {"metadata", QJsonObject{{"a", 1}}}}));
    EXPECT_EQ(request.header("Content-Type"), "application/json");

    signOut();
    service.clearRequests();
    {
        QMutexLocker lock(&g_logMutex);
        g_log.clear();
    }
    run(client.reportEvent(QStringLiteral("app_launch")));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("reportEvent 'app_launch' error: 尚未登入")});
    EXPECT_EQ(service.requestCount(), 0);
}

TEST_F(VantuAPIClientServiceTest, StatusesOtherThan200AreHttpErrors)
{
    const struct {
        FakeResponse response;
        qint64 status;
        const char* description;
    } cases[] = {
        {FakeResponse::empty(204), 204, "HTTP 204: "},
        {FakeResponse::text(201, "made"), 201, "HTTP 201: made"},
        {FakeResponse::raw(500, QByteArray("\xff\xfe\x80", 3)), 500, "HTTP 500: Unknown error"},
        {FakeResponse::text(503, "維護中"), 503, "HTTP 503: 維護中"},
    };
    for (const auto& c : cases) {
        routeAll(c.response);
        for (const auto& [name, call] : validatingCalls()) {
            const auto error = errorOf<VantuAPIError>(call());
            EXPECT_EQ(error.kind(), VantuAPIError::Kind::httpError) << name;
            EXPECT_EQ(error.statusCode(), c.status) << name;
            EXPECT_EQ(error.description(), QString::fromUtf8(c.description)) << name;
        }
    }
    EXPECT_EQ(signOuts, 0);
}

TEST_F(VantuAPIClientServiceTest, PolishBodyAndItsEmptyText)
{
    service.route("POST", "/api/v1/polish", FakeResponse::json(200, QByteArray(R"({"text":""})")));
    const auto empty = errorOf<VantuAPIError>(failure(client.polish({{{"role", "system"}, {"content", "r"}}}, std::nullopt, std::nullopt)));
    EXPECT_EQ(empty.kind(), VantuAPIError::Kind::emptyResponse);
    EXPECT_EQ(QJsonDocument::fromJson(service.lastRequest()->body).object(),
              (QJsonObject{{"messages", QJsonArray{QJsonObject{{"role", "system"}, {"content", "r"}}}}}));

    service.route("POST", "/api/v1/polish", FakeResponse::json(200, QByteArray(R"({"text":" ","model":"m"})")));
    const PolishOutput output = run(client.polish({}, QString(), false));
    EXPECT_EQ(output, (PolishOutput{QStringLiteral(" "), std::nullopt, QStringLiteral("m")}));
    EXPECT_EQ(QJsonDocument::fromJson(service.lastRequest()->body).object(),
              (QJsonObject{{"messages", QJsonArray()}, {"language", ""}, {"hasScreenContext", false}}));
    EXPECT_EQ(service.lastRequest()->header("Content-Type"), "application/json");
}

TEST_F(VantuAPIClientServiceTest, SyncPullQueryAndPushBody)
{
    service.route("GET", "/api/v1/sync/pull", FakeResponse::json(200, QByteArray(
        R"({"dictionary":[],"dictionaryCategories":[],"modes":[],"preferences":[],"serverTime":"s1"})")));
    EXPECT_EQ(run(client.syncPull(std::nullopt)).serverTime, QStringLiteral("s1"));
    EXPECT_EQ(service.lastRequest()->rawTarget, "/api/v1/sync/pull");
    EXPECT_FALSE(service.lastRequest()->hasHeader("Content-Type"));

    run(client.syncPull(QString()));
    EXPECT_EQ(service.lastRequest()->rawQuery, "since=");

    const QString since = QStringLiteral("2025-03-01T08:15:30.123+08:00 &x=1");
    run(client.syncPull(since));
    EXPECT_EQ(service.lastRequest()->query().queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded), since);
    EXPECT_FALSE(service.lastRequest()->rawQuery.contains('+'));

    service.route("GET", "/api/v1/sync/pull", FakeResponse::json(200, QByteArray(R"({"dictionary":[],"serverTime":"s"})")));
    EXPECT_NO_THROW((void)errorOf<DecodingError>(failure(client.syncPull(std::nullopt))));

    service.route("POST", "/api/v1/sync/push", FakeResponse::json(200, QByteArray(R"({"ok":true,"serverTime":"s2"})")));
    SyncPushRequest push;
    push.preferences = QList<SyncPreferencePush>{};
    EXPECT_EQ(run(client.syncPush(push)), (SyncPushResponse{true, QStringLiteral("s2")}));
    EXPECT_EQ(service.lastRequest()->body, QByteArray(R"({"preferences":[]})"));
}

TEST_F(VantuAPIClientServiceTest, BaseURLPathIsKeptAndRedirectsAreNotFollowed)
{
    baseURL = service.url(QStringLiteral("/prefix/"));
    service.route("POST", "/prefix/api/v1/polish", FakeResponse::json(200, QByteArray(R"({"text":"ok"})")));
    EXPECT_EQ(run(client.polish({}, std::nullopt, std::nullopt)).text, QStringLiteral("ok"));
    EXPECT_EQ(service.lastRequest()->rawTarget, "/prefix/api/v1/polish");

    baseURL = service.url(QStringLiteral("/prefix"));
    service.route("POST", "/prefix/api/v1/polish",
                  FakeResponse::empty(302).withHeader("Location", service.url(QStringLiteral("/elsewhere")).toEncoded()));
    service.clearRequests();
    const auto error = errorOf<VantuAPIError>(failure(client.polish({}, std::nullopt, std::nullopt)));
    EXPECT_EQ(error.statusCode(), 302);
    EXPECT_FALSE(service.waitForRequests(2, 200ms));
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(VantuAPIClientServiceTest, MicrophoneNameArrivesAsOneUtf8HeaderLine)
{
    DeviceFacts::setMicrophoneNameSource([] { return std::optional<QString>(QStringLiteral("會議\nX-Evil: 1")); });
    DeviceFacts::refreshCurrentMicName();
    service.route("POST", "/api/v1/polish", FakeResponse::json(200, QByteArray(R"({"text":"ok"})")));
    run(client.polish({}, std::nullopt, std::nullopt));
    const RecordedRequest request = *service.lastRequest();
    EXPECT_EQ(request.header("X-Mic-Name"), QStringLiteral("會議X-Evil: 1").toUtf8());
    EXPECT_FALSE(request.hasHeader("X-Evil"));
}

TEST_F(VantuAPIClientServiceTest, TimeOutOnTheClockIsATransportError)
{
    ScopedTestClock clock;
    service.route("POST", "/api/v1/transcribe", FakeResponse::hang());
    auto task = client.transcribe("x", "zh", std::nullopt, {});
    ASSERT_TRUE(service.waitForRequests(1));
    clock->advance(59s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(task.isReady());
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    const auto error = errorOf<TransportError>(failure(std::move(task)));
    EXPECT_TRUE(error.isTimeout());
}

TEST_F(VantuAPIClientServiceTest, ATricklingAnswerEndsAtTheRequestsDeadline)
{
    // Alive all along (one byte a second keeps the inactivity limit from ever firing), the
    // answer is still cut at the overall deadline.
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<void>()> call;
    };
    const Case cases[] = {
        {"transcribe", "POST", "/api/v1/transcribe",
         [this]() -> QCoro::Task<void> { (void)co_await client.transcribe("OggS....", "zh", std::nullopt, {}); }},
        {"polish", "POST", "/api/v1/polish",
         [this]() -> QCoro::Task<void> { (void)co_await client.polish({}, std::nullopt, std::nullopt); }},
        {"syncPush", "POST", "/api/v1/sync/push",
         [this]() -> QCoro::Task<void> { (void)co_await client.syncPush(SyncPushRequest{}); }},
        {"syncPull", "GET", "/api/v1/sync/pull",
         [this]() -> QCoro::Task<void> { (void)co_await client.syncPull(std::nullopt); }},
    };
    // All four share one deadline.
    ASSERT_EQ(VantuAPIClient::dictationDeadline, 180s);
    const int deadlineSeconds = 180;
    ScopedTestClock clock;
    // Longer than any deadline: the answer never completes by itself.
    const QByteArray body = R"({"text":")" + QByteArray(400, 'x') + R"("})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.route(c.method, c.path, FakeResponse::trickle(FakeResponse::json(200, body)));
        auto outcome = std::make_shared<Outcome<void>>();
        (void)collect(c.call(), outcome);
        ASSERT_TRUE(service.waitForRequests(1));

        ASSERT_TRUE(FakeService::trickleInto(client, clock.clock(), deadlineSeconds - 1));
        QCoreApplication::processEvents();
        EXPECT_FALSE(outcome->done) << "ended before its deadline";
        ASSERT_TRUE(FakeService::trickleInto(client, clock.clock(), 1));
        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
        EXPECT_TRUE(errorOf<TransportError>(outcome->error).isTimeout());
        EXPECT_TRUE(waitUntil([&] { return service.openConnectionCount() == 0; }));
    }
}

TEST_F(VantuAPIClientServiceTest, AnAnswerOverItsCapIsADecodingError)
{
    const auto padded = [](qint64 size) {
        const QByteArray head = R"({"text":"ok","likelyNoSpeech":false,"pad":")";
        return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
    };
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<void>()> call;
        FakeResponse answer;
        bool decodes; // else a decoding error
    };
    const qint64 json = VantuAPIClient::maximumJSONAnswerBytes;
    const qint64 pull = VantuAPIClient::maximumSyncPullAnswerBytes;
    const auto transcribe = [this]() -> QCoro::Task<void> { (void)co_await client.transcribe("OggS....", "zh", std::nullopt, {}); };
    const auto syncPull = [this]() -> QCoro::Task<void> { (void)co_await client.syncPull(std::nullopt); };
    const Case cases[] = {
        {"transcription at its cap", "POST", "/api/v1/transcribe", transcribe, FakeResponse::json(200, padded(json)), true},
        {"transcription one byte over, announced", "POST", "/api/v1/transcribe", transcribe,
         FakeResponse::json(200, padded(json + 1)), false},
        {"transcription one byte over, not announced", "POST", "/api/v1/transcribe", transcribe,
         FakeResponse::json(200, padded(json + 1)).withoutLength(), false},
        {"polish over the cap", "POST", "/api/v1/polish",
         [this]() -> QCoro::Task<void> { (void)co_await client.polish({}, std::nullopt, std::nullopt); },
         FakeResponse::json(200, padded(json + 1)), false},
        {"sync pull above the JSON cap", "GET", "/api/v1/sync/pull", syncPull,
         FakeResponse::json(200, QByteArray(R"({"dictionary":[],"dictionaryCategories":[],"modes":[],"preferences":[],)")
                                     + R"("serverTime":"t","pad":")" + QByteArray(json, 'x') + "\"}"),
         true},
        {"sync pull over its own cap", "GET", "/api/v1/sync/pull", syncPull,
         FakeResponse::json(200, padded(pull + 1)).withoutLength(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.route(c.method, c.path, c.answer);
        const std::exception_ptr error = failure(c.call());
        if (c.decodes) {
            EXPECT_FALSE(error);
        } else {
            EXPECT_NO_THROW((void)errorOf<DecodingError>(error));
        }
    }
}

TEST_F(VantuAPIClientServiceTest, ACancelledRequestClosesItsConnection)
{
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        std::function<QCoro::Task<void>(CancellationToken)> call;
    };
    const Case cases[] = {
        {"transcribe", "POST", "/api/v1/transcribe",
         [this](CancellationToken token) -> QCoro::Task<void> {
             (void)co_await client.transcribe("x", "zh", std::nullopt, {}, token);
         }},
        {"syncPush", "POST", "/api/v1/sync/push",
         [this](CancellationToken token) -> QCoro::Task<void> { (void)co_await client.syncPush(SyncPushRequest{}, token); }},
        {"syncPull", "GET", "/api/v1/sync/pull",
         [this](CancellationToken token) -> QCoro::Task<void> { (void)co_await client.syncPull(std::nullopt, token); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        service.route(c.method, c.path, FakeResponse::hang());
        CancellationToken cancellation;
        auto outcome = std::make_shared<Outcome<void>>();
        (void)collect(c.call(cancellation), outcome);
        ASSERT_TRUE(service.waitForRequests(1));
        ASSERT_EQ(service.openConnectionCount(), 1);
        cancellation.cancel();
        ASSERT_TRUE(waitUntil([&] { return outcome->done; }));
        EXPECT_NO_THROW((void)errorOf<CancelledError>(outcome->error));
        EXPECT_TRUE(waitUntil([&] { return service.openConnectionCount() == 0; }));

        // Cancelled before the start: nothing is sent at all.
        service.clearRequests();
        EXPECT_NO_THROW((void)errorOf<CancelledError>(finish(c.call(cancellation))->error));
        EXPECT_FALSE(service.waitForRequests(1, 200ms));
    }
    EXPECT_EQ(signOuts, 0);
}

TEST_F(VantuAPIClientServiceTest, DestroyingTheClientEndsEveryRequestInFlight)
{
    routeAll(FakeResponse::hang());
    auto doomed = std::make_unique<VantuAPIClient>(keychain);
    doomed->setBaseURLProvider([this] { return service.baseUrl(); });
    doomed->setSignOutHandler([this] { ++signOuts; });

    auto transcription = std::make_shared<Outcome<TranscriptionResult>>();
    auto polish = std::make_shared<Outcome<PolishOutput>>();
    auto push = std::make_shared<Outcome<SyncPushResponse>>();
    auto pull = std::make_shared<Outcome<SyncPullResponse>>();
    auto event = std::make_shared<Outcome<void>>();
    auto warmup = std::make_shared<Outcome<void>>();
    (void)collect(doomed->transcribe("OggS....", "zh", std::nullopt, {}), transcription);
    (void)collect(doomed->polish({{{"role", "user"}, {"content", "x"}}}, "zh-TW", true), polish);
    (void)collect(doomed->syncPush(SyncPushRequest{}), push);
    (void)collect(doomed->syncPull(QStringLiteral("t")), pull);
    (void)collect(doomed->reportEvent(QStringLiteral("app_launch")), event);
    (void)collect(doomed->warmup(), warmup);
    // The service never answers; six requests reach it (one host's connection limit), the
    // seventh waits in the client.
    ASSERT_TRUE(service.waitForRequests(6));

    doomed.reset();
    EXPECT_TRUE(waitUntil([&] {
        return transcription->done && polish->done && push->done && pull->done && event->done && warmup->done;
    })) << "an awaiter never resumed";
    const std::pair<const char*, std::exception_ptr> failures[] = {
        {"transcribe", transcription->error}, {"polish", polish->error}, {"syncPush", push->error}, {"syncPull", pull->error}};
    for (const auto& [name, error] : failures) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW((void)errorOf<CancelledError>(error));
    }
    // The calls that never throw just end.
    EXPECT_FALSE(event->error);
    EXPECT_FALSE(warmup->error);
    EXPECT_EQ(signOuts, 0);
    EXPECT_TRUE(waitUntil([&] { return service.openConnectionCount() == 0; }));
}

TEST_F(VantuAPIClientServiceTest, WarmupPostsBothPathsWithoutBodyAndEndsOnTheClock)
{
    ScopedTestClock clock;
    service.route("POST", "/api/v1/transcribe", FakeResponse::hang());
    service.route("POST", "/api/v1/polish", FakeResponse::hang());
    auto task = client.warmup();
    ASSERT_TRUE(service.waitForRequests(2));
    for (const RecordedRequest& request : service.requests()) {
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_FALSE(request.hasHeader("Content-Type")) << request.header("Content-Type").constData();
        EXPECT_EQ(request.header("Authorization"), "Bearer tok-123");
    }
    EXPECT_EQ(service.requests("POST", "/api/v1/transcribe").size(), 1);
    EXPECT_EQ(service.requests("POST", "/api/v1/polish").size(), 1);
    clock->advance(9s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(task.isReady());
    clock->advance(1s);
    ASSERT_TRUE(waitUntil([&] { return task.isReady(); }));
    run(std::move(task));
    QStringList hits = logLines();
    hits.sort();
    EXPECT_EQ(hits, (QStringList{QStringLiteral("Warmup hit api/v1/polish"), QStringLiteral("Warmup hit api/v1/transcribe")}));
}

TEST_F(VantuAPIClientServiceTest, WarmupSignedOutSendsAndLogsNothing)
{
    signOut();
    run(client.warmup());
    EXPECT_TRUE(logLines().isEmpty());
    keychain.save(QString(), KeychainManager::Key::jwtToken);
    run(client.warmup());
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Warmup skip api/v1/transcribe: 尚未登入"),
                                       QStringLiteral("Warmup skip api/v1/polish: 尚未登入")}));
    EXPECT_FALSE(service.waitForRequests(1, 200ms));
    EXPECT_EQ(service.connectionCount(), 0);
}

TEST_F(VantuAPIClientServiceTest, UnreachableServiceIsATransportErrorAndWarmupStillEnds)
{
    {
        FakeService gone;
        ASSERT_TRUE(gone.start());
        baseURL = gone.baseUrl();
    }
    // Nothing listens there any more.
    const auto error = errorOf<TransportError>(failure(client.polish({}, std::nullopt, std::nullopt)));
    EXPECT_FALSE(error.isTimeout());
    run(client.warmup());
    EXPECT_EQ(logLines().size(), 2);
}

TEST(VantuAPIClientAgainstServiceRoutes, EveryCallOfTheClientIsAnswered)
{
    DeviceFacts::setMicrophoneNameSource(nullptr);
    DeviceFacts::refreshCurrentMicName();
    FakeService service;
    ASSERT_TRUE(service.start());
    VantuServiceRoutes routes;
    routes.installOn(service);
    FakeSecretStore store;
    KeychainManager keychain(store, QStringLiteral("ai.vantu.keychain"));
    keychain.save(QString::fromLatin1(routes.token), KeychainManager::Key::jwtToken);
    VantuAPIClient client(keychain);
    client.setBaseURLProvider([&] { return service.baseUrl(); });
    int signOuts = 0;
    client.setSignOutHandler([&] { ++signOuts; });

    EXPECT_EQ(run(client.transcribe("OggS", "zh", std::nullopt, {})).text, QString::fromUtf8(routes.transcript));
    EXPECT_EQ(run(client.polish({{{"role", "user"}, {"content", "hello"}}}, "zh-TW", false)).text, QStringLiteral("hello"));
    run(client.reportEvent(QStringLiteral("app_launch")));
    run(client.warmup());
    EXPECT_TRUE(run(client.syncPush(SyncPushRequest{})).ok);
    EXPECT_EQ(run(client.syncPull(routes.serverTime)).serverTime, routes.serverTime);
    EXPECT_EQ(service.requestCount(), 7);
    EXPECT_EQ(signOuts, 0);

    keychain.save(QStringLiteral("revoked"), KeychainManager::Key::jwtToken);
    EXPECT_EQ(errorOf<VantuAPIError>(failure(client.syncPull(std::nullopt))).kind(), VantuAPIError::Kind::unauthorized);
    EXPECT_EQ(signOuts, 1);
}

} // namespace
