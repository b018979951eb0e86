#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/JobSet.h"
#include "Service/PolishOutput.h"
#include "Service/ReplyWatch.h"
#include "Service/SyncMessages.h"
#include "Service/TranscriptionResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QNetworkAccessManager;

namespace vantu {

class KeychainManager;

// The one client of the service's HTTP API: transcription, polish, events, warm-up and the sync
// transport. Lives on the GUI thread; its operations are coroutines, several may be in flight at
// once. Every request carries the bearer token from the keychain and the common headers; only
// status 200 is success, and 401 signs the user out before `unauthorized` reaches the caller.
//
// Errors: VantuAPIError (no token, HTTP status, a non-HTTP answer, empty polish text),
// TransportError (no answer, time-out: inactivity or overall deadline), DecodingError (a 200 body
// that does not decode, an answer over its size cap),
// CancelledError (the caller's token fired), UnsafeServiceAddressError (the token would leave
// over plain http to another machine).
class VantuAPIClient : public QObject {
    Q_OBJECT
public:
    // The process-wide client over KeychainManager::shared(), created on first use.
    static VantuAPIClient& shared();

    explicit VantuAPIClient(KeychainManager& keychain, QObject* parent = nullptr);
    // Requests still in flight end at once: their callers receive CancelledError.
    ~VantuAPIClient() override;

    // The onboarding mark: while it is set, every request the client builds carries
    // "X-Onboarding: true". The onboarding's practice dictation sets it for the length of its
    // requests and clears it at every end of the practice.
    bool isOnboarding() const { return m_isOnboarding; }
    void setIsOnboarding(bool onboarding) { m_isOnboarding = onboarding; }

    // Runs on status 401 of a transcription, polish or sync request, before `unauthorized` is thrown
    // (the application connects AuthManager::signOut).
    void setSignOutHandler(std::function<void()> handler) { m_signOutHandler = std::move(handler); }
    // The base URL, asked anew for every request. Defaults to APIConfiguration::apiBaseURL.
    void setBaseURLProvider(std::function<QUrl()> provider) { m_baseURLProvider = std::move(provider); }
    // The version sent as "X-App-Version"; none (or empty) leaves the header out. Defaults to the build's.
    void setAppVersion(std::optional<QString> version) { m_appVersion = std::move(version); }

    QCoro::Task<TranscriptionResult> transcribe(QByteArray audio, QString language, std::optional<QString> prompt,
                                                QStringList userWords,
                                                CancellationToken cancellation = CancellationToken::none());
    QCoro::Task<PolishOutput> polish(QList<QMap<QString, QString>> messages, std::optional<QString> language,
                                     std::optional<bool> hasScreenContext,
                                     CancellationToken cancellation = CancellationToken::none());
    // Fire and forget: failures end in one log line.
    QCoro::Task<void> reportEvent(QString eventType, std::optional<QJsonObject> metadata = std::nullopt);
    // Empty authenticated posts to the two dictation endpoints, at once; answers are ignored.
    QCoro::Task<void> warmup();
    // A cancelled token aborts the request on the wire: the call ends in CancelledError.
    QCoro::Task<SyncPushResponse> syncPush(SyncPushRequest request,
                                           CancellationToken cancellation = CancellationToken::none());
    QCoro::Task<SyncPullResponse> syncPull(std::optional<QString> since,
                                           CancellationToken cancellation = CancellationToken::none());

    // Sets the common headers in their order; throws VantuAPIError::notAuthenticated (setting
    // nothing) without a non-empty stored token, or when the stored token is not a bearer token.
    // Other values lose their control characters: nothing can end a header line early.
    void applyCommonHeaders(QNetworkRequest& request) const;

    // Whether `token` holds only what a bearer token may (RFC 6750's token68: letters, digits,
    // "-._~+/", then "=" padding), so that it can go into an Authorization header as it is.
    static bool isBearerToken(QStringView token);

    // The transcription's multipart body, byte for byte.
    static QByteArray transcriptionBody(const QByteArray& boundary, const QByteArray& audio, const QString& language,
                                        const std::optional<QString>& prompt, const QStringList& userWords);
    // A fresh boundary: an upper-case UUID.
    static QByteArray newBoundary();

    // Inactivity limits: a request ends when its transfer shows no sign of life for this long.
    static constexpr std::chrono::milliseconds requestTimeout{60000};
    static constexpr std::chrono::milliseconds warmupTimeout{10000};
    // Overall deadlines, however lively the transfer: a peer that trickles its answer cannot hold
    // a dictation (or a sync) for ever.
    static constexpr std::chrono::milliseconds dictationDeadline{180000}; // transcription, polish, sync
    static constexpr std::chrono::milliseconds otherRequestDeadline{60000}; // events, warm-up
    // The largest answers read; a larger one ends in DecodingError before it is held in memory.
    static constexpr qint64 maximumJSONAnswerBytes = 4 * 1024 * 1024;
    static constexpr qint64 maximumSyncPullAnswerBytes = 32 * 1024 * 1024;

private:
    struct Answer {
        bool isHTTP = false;
        int statusCode = 0;
        QByteArray body;
    };

    QNetworkRequest makeRequest(const QString& path, const ReplyWatch::Limits& limits) const;
    void checkAddress(const QUrl& url) const;
    // TransportError::timedOut() when the inactivity limit or the deadline ends the request,
    // DecodingError when the answer outgrows its cap.
    QCoro::Task<Answer> send(QNetworkRequest request, QByteArray verb, std::optional<QByteArray> body,
                             ReplyWatch::Limits limits, CancellationToken cancellation);
    // 401 signs out and throws `unauthorized`; anything but 200 throws.
    void validate(const Answer& answer) const;
    QCoro::Task<void> warmupHit(QString path, QNetworkRequest request);

    KeychainManager& m_keychain;
    QNetworkAccessManager* m_network;
    bool m_isOnboarding = false;
    std::function<void()> m_signOutHandler;
    std::function<QUrl()> m_baseURLProvider;
    std::optional<QString> m_appVersion;
    // Decodes large answers (a pull of a whole dictionary) off the GUI thread. Last member: its
    // jobs end before the client's other members go.
    JobSet m_decodeJobs;
};

} // namespace vantu
