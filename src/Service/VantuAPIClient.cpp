#include "Service/VantuAPIClient.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Foundation/VantuError.h"
#include "Service/APIConfiguration.h"
#include "Service/AppSettingsSnapshot.h"
#include "Service/DecodingError.h"
#include "Service/DeviceFacts.h"
#include "Service/JSONDecoding.h"
#include "Service/KeychainManager.h"
#include "Service/NetworkAccess.h"
#include "Service/TransportError.h"
#include "Service/UnsafeServiceAddressError.h"
#include "Service/VantuAPIError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTextBoundaryFinder>
#include <QUuid>
#include <qcorofuture.h>
#include <qcoronetworkreply.h>

#include <memory>

VANTU_LOGGING_CATEGORY(lcAPIClient, "VantuAPIClient")

namespace vantu {
namespace {

const QString kTranscribePath = QStringLiteral("api/v1/transcribe");
const QString kPolishPath = QStringLiteral("api/v1/polish");
const QString kEventPath = QStringLiteral("api/v1/event");
const QString kSyncPushPath = QStringLiteral("api/v1/sync/push");
const QString kSyncPullPath = QStringLiteral("api/v1/sync/pull");

// A header value as UTF-8 bytes, without anything that could end the header line.
QByteArray headerBytes(const QString& value)
{
    return DeviceFacts::withoutControlCharacters(value).toUtf8();
}

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

// This machine's architecture as the service knows it ("x86_64", "arm64").
QByteArray architecture()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == QLatin1String("arm64") || arch == QLatin1String("aarch64"))
        return "arm64";
    return arch.toLatin1();
}

struct ReplyState {
    QPointer<QNetworkReply> reply;
    bool cancelled = false;
};

// The limits of each kind of request: its inactivity limit, its overall deadline, its answer cap.
constexpr ReplyWatch::Limits kDictationLimits{VantuAPIClient::requestTimeout, VantuAPIClient::dictationDeadline,
                                              VantuAPIClient::maximumJSONAnswerBytes};
constexpr ReplyWatch::Limits kSyncPullLimits{VantuAPIClient::requestTimeout, VantuAPIClient::dictationDeadline,
                                             VantuAPIClient::maximumSyncPullAnswerBytes};
constexpr ReplyWatch::Limits kEventLimits{VantuAPIClient::requestTimeout, VantuAPIClient::otherRequestDeadline,
                                          VantuAPIClient::maximumJSONAnswerBytes};
constexpr ReplyWatch::Limits kWarmupLimits{VantuAPIClient::warmupTimeout, VantuAPIClient::otherRequestDeadline,
                                           VantuAPIClient::maximumJSONAnswerBytes};

struct DeleteLater {
    void operator()(QNetworkReply* reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace

VantuAPIClient& VantuAPIClient::shared()
{
    // Kept for the life of the process.
    static VantuAPIClient* const instance = new VantuAPIClient(KeychainManager::shared());
    return *instance;
}

VantuAPIClient::VantuAPIClient(KeychainManager& keychain, QObject* parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_network(new QNetworkAccessManager(this))
    , m_baseURLProvider(&APIConfiguration::apiBaseURL)
    , m_appVersion(AppInfo::version())
{
}

VantuAPIClient::~VantuAPIClient()
{
    // Every request in flight ends: its caller receives CancelledError (see send()).
    NetworkAccess::abortRepliesInFlight(*m_network);
}

QByteArray VantuAPIClient::newBoundary()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
}

QByteArray VantuAPIClient::transcriptionBody(const QByteArray& boundary, const QByteArray& audio,
                                             const QString& language, const std::optional<QString>& prompt,
                                             const QStringList& userWords)
{
    const bool isOgg = audio.size() >= 4 && audio.startsWith("OggS");
    const QByteArray fileName = isOgg ? "audio.ogg" : "audio.wav";
    const QByteArray mediaType = isOgg ? "audio/ogg" : "audio/wav";
    const QByteArray crlf = "\r\n";
    const QByteArray delimiter = "--" + boundary + crlf;

    QByteArray body;
    body.reserve(audio.size() + 1024);
    body += delimiter;
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName + "\"" + crlf;
    body += "Content-Type: " + mediaType + crlf + crlf;
    body += audio;
    body += crlf;
    body += delimiter;
    body += "Content-Disposition: form-data; name=\"language\"" + crlf + crlf;
    body += language.toUtf8();
    body += crlf;
    if (prompt && !prompt->isEmpty()) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"prompt\"" + crlf + crlf;
        body += prompt->toUtf8();
        body += crlf;
    }
    if (!userWords.isEmpty()) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=\"user_words\"" + crlf + crlf;
        body += userWords.join(QLatin1Char(',')).toUtf8();
        body += crlf;
    }
    body += "--" + boundary + "--" + crlf;
    return body;
}

QNetworkRequest VantuAPIClient::makeRequest(const QString& path, const ReplyWatch::Limits& limits) const
{
    QNetworkRequest request(APIConfiguration::endpointURL(m_baseURLProvider(), path));
    // The token must not follow a redirect anywhere: a redirect answer is an error of its own.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The limits themselves run on the application clock (see send()); this is a backstop against
    // a clock that never moves.
    request.setTransferTimeout(int(limits.inactivity.count()) * 2);
    return request;
}

void VantuAPIClient::checkAddress(const QUrl& url) const
{
    if (!APIConfiguration::mayCarryToken(url))
        throw UnsafeServiceAddressError();
}

bool VantuAPIClient::isBearerToken(QStringView token)
{
    qsizetype i = 0;
    const auto isTokenCharacter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/';
    };
    while (i < token.size() && isTokenCharacter(token[i]))
        ++i;
    if (i == 0)
        return false;
    while (i < token.size() && token[i] == u'=')
        ++i;
    return i == token.size();
}

void VantuAPIClient::applyCommonHeaders(QNetworkRequest& request) const
{
    // From the keychain's memory once the session was restored: a request never waits on the
    // secret store.
    const std::optional<QString> token = m_keychain.load(KeychainManager::Key::jwtToken);
    if (!token || token->isEmpty() || !isBearerToken(*token))
        throw VantuAPIError::notAuthenticated();
    checkAddress(request.url());

    request.setRawHeader("Authorization", "Bearer " + token->toLatin1());
    if (m_appVersion && !m_appVersion->isEmpty())
        request.setRawHeader("X-App-Version", headerBytes(*m_appVersion));
    request.setRawHeader("X-OS-Version", headerBytes(DeviceFacts::osVersionString()));
    request.setRawHeader("X-Device-Model", headerBytes(DeviceFacts::hardwareModel()));
    request.setRawHeader("X-Arch", architecture());
    request.setRawHeader("X-Chip-Brand", headerBytes(DeviceFacts::cpuBrand()));
    request.setRawHeader("X-Mic-Name", headerBytes(DeviceFacts::currentMicName()));
    request.setRawHeader("X-App-Settings", headerBytes(AppSettingsSnapshot::headerValue()));
    if (m_isOnboarding)
        request.setRawHeader("X-Onboarding", "true");
}

QCoro::Task<VantuAPIClient::Answer> VantuAPIClient::send(QNetworkRequest request, QByteArray verb,
                                                         std::optional<QByteArray> body,
                                                         ReplyWatch::Limits limits,
                                                         CancellationToken cancellation)
{
    cancellation.throwIfCancelled();

    QNetworkReply* raw = nullptr;
    if (verb == "GET")
        raw = m_network->get(request);
    else if (body)
        raw = m_network->sendCustomRequest(request, verb, *body);
    else
        raw = m_network->sendCustomRequest(request, verb);
    std::unique_ptr<QNetworkReply, DeleteLater> owner(raw);

    auto state = std::make_shared<ReplyState>();
    state->reply = raw;
    // The inactivity limit, the overall deadline and the answer cap, on the application clock.
    auto* watch = new ReplyWatch(raw, limits);

    // The token may fire on any thread; the reply is aborted on the GUI thread.
    const CancellationToken::CallbackId cancelId = cancellation.onCancel([state] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                if (state->reply && !state->reply->isFinished()) {
                    state->cancelled = true;
                    state->reply->abort();
                }
            },
            Qt::AutoConnection);
    });

    QPointer<VantuAPIClient> self(this);
    co_await qCoro(raw).waitForFinished();
    cancellation.removeCallback(cancelId);
    if (!self || !state->reply) {
        // The client went away with the request in flight (its destructor aborted the reply).
        if (!state->reply)
            (void)owner.release();
        throw CancelledError();
    }
    watch->stop();

    if (state->cancelled || cancellation.isCancelled())
        throw CancelledError();
    if (watch->timedOut())
        throw TransportError::timedOut();
    if (watch->answerTooLarge())
        throw DecodingError(QString(), QStringLiteral("the answer is larger than %1 bytes").arg(limits.maximumAnswerBytes));

    Answer answer;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        answer.isHTTP = true;
        answer.statusCode = status.toInt();
        answer.body = raw->readAll();
        co_return answer;
    }
    if (raw->error() != QNetworkReply::NoError)
        throw TransportError(raw->error(), raw->errorString());
    co_return answer;
}

void VantuAPIClient::validate(const Answer& answer) const
{
    if (!answer.isHTTP)
        throw VantuAPIError::badServerResponse();
    if (answer.statusCode == 401) {
        // Signed out before the caller hears of it.
        if (m_signOutHandler)
            m_signOutHandler();
        throw VantuAPIError::unauthorized();
    }
    if (answer.statusCode == 200)
        return;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString message = decoder.decode(answer.body);
    if (decoder.hasError())
        message = QStringLiteral("Unknown error");
    throw VantuAPIError::httpError(answer.statusCode, message);
}

QCoro::Task<TranscriptionResult> VantuAPIClient::transcribe(QByteArray audio, QString language,
                                                            std::optional<QString> prompt, QStringList userWords,
                                                            CancellationToken cancellation)
{
    QNetworkRequest request = makeRequest(kTranscribePath, kDictationLimits);
    const QByteArray boundary = newBoundary();
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    applyCommonHeaders(request);
    QByteArray body = transcriptionBody(boundary, audio, language, prompt, userWords);
    audio.clear();

    const Answer answer = co_await send(request, "POST", std::move(body), kDictationLimits, cancellation);
    validate(answer);

    const QJsonObject object = JSONDecoding::object(answer.body);
    TranscriptionResult result;
    result.text = JSONDecoding::requiredString(object, QStringLiteral("text"));
    result.likelyNoSpeech = JSONDecoding::requiredBool(object, QStringLiteral("likelyNoSpeech"));
    result.provider = JSONDecoding::optionalString(object, QStringLiteral("provider"));
    result.model = JSONDecoding::optionalString(object, QStringLiteral("model"));

    qCInfo(lcAPIClient).noquote() << QStringLiteral("Transcribe OK: %1... (likelyNoSpeech: %2)")
                                         .arg(redacted(firstCharacters(result.text, 50)),
                                              result.likelyNoSpeech ? QStringLiteral("true") : QStringLiteral("false"));
    co_return result;
}

QCoro::Task<PolishOutput> VantuAPIClient::polish(QList<QMap<QString, QString>> messages,
                                                 std::optional<QString> language,
                                                 std::optional<bool> hasScreenContext,
                                                 CancellationToken cancellation)
{
    QNetworkRequest request = makeRequest(kPolishPath, kDictationLimits);
    request.setRawHeader("Content-Type", "application/json");
    applyCommonHeaders(request);

    QJsonArray messageArray;
    for (const auto& message : messages) {
        QJsonObject entry;
        for (auto it = message.constBegin(); it != message.constEnd(); ++it)
            entry.insert(it.key(), it.value());
        messageArray.append(entry);
    }
    QJsonObject bodyObject{{"messages", messageArray}};
    if (language)
        bodyObject.insert(QStringLiteral("language"), *language);
    if (hasScreenContext)
        bodyObject.insert(QStringLiteral("hasScreenContext"), *hasScreenContext);

    const Answer answer = co_await send(request, "POST", QJsonDocument(bodyObject).toJson(QJsonDocument::Compact),
                                        kDictationLimits, cancellation);
    validate(answer);

    const QJsonObject object = JSONDecoding::object(answer.body);
    PolishOutput output;
    output.text = JSONDecoding::requiredString(object, QStringLiteral("text"));
    output.provider = JSONDecoding::optionalString(object, QStringLiteral("provider"));
    output.model = JSONDecoding::optionalString(object, QStringLiteral("model"));
    if (output.text.isEmpty())
        throw VantuAPIError::emptyResponse();

    qCInfo(lcAPIClient).noquote() << QStringLiteral("Polish OK: %1...").arg(redacted(firstCharacters(output.text, 50)));
    co_return output;
}

QCoro::Task<void> VantuAPIClient::reportEvent(QString eventType, std::optional<QJsonObject> metadata)
{
    QNetworkRequest request;
    QByteArray body;
    try {
        request = makeRequest(kEventPath, kEventLimits);
        request.setRawHeader("Content-Type", "application/json");
        applyCommonHeaders(request);
        QJsonObject bodyObject{{"eventType", eventType}};
        if (metadata)
            bodyObject.insert(QStringLiteral("metadata"), *metadata);
        body = QJsonDocument(bodyObject).toJson(QJsonDocument::Compact);
    } catch (const VantuError& error) {
        qCWarning(lcAPIClient).noquote() << QStringLiteral("reportEvent '%1' error: %2").arg(eventType, error.description());
        co_return;
    }

    Answer answer;
    try {
        answer = co_await send(request, "POST", body, kEventLimits, CancellationToken::none());
    } catch (const VantuError& error) {
        qCWarning(lcAPIClient).noquote() << QStringLiteral("reportEvent '%1' error: %2").arg(eventType, error.description());
        co_return;
    }
    // The answer's body is never read, and a 401 here signs nobody out.
    if (answer.isHTTP && answer.statusCode != 200)
        qCWarning(lcAPIClient).noquote() << QStringLiteral("reportEvent '%1' failed: HTTP %2").arg(eventType).arg(answer.statusCode);
}

QCoro::Task<void> VantuAPIClient::warmupHit(QString path, QNetworkRequest request)
{
    try {
        // No body and no Content-Type; the outcome is of no interest.
        (void)co_await send(request, "POST", QByteArray(), kWarmupLimits, CancellationToken::none());
    } catch (...) {
    }
    qCDebug(lcAPIClient).noquote() << QStringLiteral("Warmup hit %1").arg(path);
}

QCoro::Task<void> VantuAPIClient::warmup()
{
    // Signed out (no token at all): nothing, silently. An empty token fails below, per path.
    if (!m_keychain.load(KeychainManager::Key::jwtToken))
        co_return;

    std::vector<QCoro::Task<void>> hits;
    for (const QString& path : {kTranscribePath, kPolishPath}) {
        try {
            QNetworkRequest request = makeRequest(path, kWarmupLimits);
            applyCommonHeaders(request);
            // Tasks start at once, so both requests are in flight together.
            hits.push_back(warmupHit(path, request));
        } catch (const VantuError& error) {
            qCDebug(lcAPIClient).noquote() << QStringLiteral("Warmup skip %1: %2").arg(path, error.description());
        }
    }
    for (auto& hit : hits)
        co_await std::move(hit);
}

QCoro::Task<SyncPushResponse> VantuAPIClient::syncPush(SyncPushRequest push, CancellationToken cancellation)
{
    QNetworkRequest request = makeRequest(kSyncPushPath, kDictationLimits);
    request.setRawHeader("Content-Type", "application/json");
    applyCommonHeaders(request);
    const Answer answer = co_await send(request, "POST", push.encoded(), kDictationLimits, cancellation);
    validate(answer);
    co_return SyncPushResponse::decode(answer.body);
}

QCoro::Task<SyncPullResponse> VantuAPIClient::syncPull(std::optional<QString> since, CancellationToken cancellation)
{
    QNetworkRequest request = makeRequest(kSyncPullPath, kSyncPullLimits);
    if (since) {
        QUrl url = request.url();
        // Percent-encoded by hand: a "+" left as it is would reach the service as a space.
        url.setQuery(QStringLiteral("since=") + QString::fromLatin1(QUrl::toPercentEncoding(*since)),
                     QUrl::StrictMode);
        request.setUrl(url);
    }
    applyCommonHeaders(request);
    const Answer answer = co_await send(request, "GET", std::nullopt, kSyncPullLimits, cancellation);
    validate(answer);
    // Up to 32 MB of JSON (100,000 words take most of a second to decode): not on the GUI thread.
    // A malformed answer's DecodingError comes back through the future. Awaited first, read after:
    // GCC 12 destroys a temporary twice in `co_return co_await f()`.
    QFuture<SyncPullResponse> decoding =
        m_decodeJobs.run([body = answer.body](const CancellationToken&) { return SyncPullResponse::decode(body); });
    co_await decoding;
    co_return decoding.result();
}

} // namespace vantu
