#include "Service/AuthManager.h"

#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Foundation/VantuError.h"
#include "Models/DictationMode.h"
#include "Models/DictationRecord.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Platform/CrashReporter.h"
#include "Platform/UrlOpener.h"
#include "Service/APIConfiguration.h"
#include "Service/KeychainError.h"
#include "Service/KeychainManager.h"
#include "Service/NetworkAccess.h"
#include "Service/VantuAPIClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>
#include <qcoronetworkreply.h>

#include <atomic>
#include <memory>

VANTU_LOGGING_CATEGORY(lcAuth, "AuthManager")

namespace vantu {

namespace {

// 256 random bits, base64url without padding: safe in a query and in a callback address.
QString newSignInState()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

using Key = KeychainManager::Key;

// RFC 3986, appendix B: scheme, authority, path, query, fragment, without any normalisation.
struct AddressParts {
    QString scheme;
    std::optional<QString> authority;
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;
};

std::optional<AddressParts> splitAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([A-Za-z][A-Za-z0-9+.\-]*):(?://([^/?#]*))?([^?#]*)(?:\?([^#]*))?(?:#(.*))?$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(address);
    if (!match.hasMatch())
        return std::nullopt;
    AddressParts parts;
    parts.scheme = match.captured(1);
    if (match.capturedStart(2) >= 0)
        parts.authority = match.captured(2);
    parts.path = match.captured(3);
    if (match.capturedStart(4) >= 0)
        parts.query = match.captured(4);
    if (match.capturedStart(5) >= 0)
        parts.fragment = match.captured(5);
    return parts;
}

QString hostOf(const QString& authority)
{
    QString host = authority;
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        host = host.mid(at + 1);
    if (!host.startsWith(QLatin1Char('['))) {
        const qsizetype colon = host.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            host.truncate(colon);
    }
    return QUrl::fromPercentEncoding(host.toUtf8());
}

struct QueryItem {
    QString name;
    std::optional<QString> value;
};

QList<QueryItem> queryItems(const QString& query)
{
    QList<QueryItem> items;
    if (query.isEmpty())
        return items;
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        QueryItem item;
        // Percent-decoding only: a "+" is a plus sign, not a space.
        if (equals < 0) {
            item.name = QUrl::fromPercentEncoding(piece.toUtf8());
        } else {
            item.name = QUrl::fromPercentEncoding(piece.left(equals).toUtf8());
            item.value = QUrl::fromPercentEncoding(piece.mid(equals + 1).toUtf8());
        }
        items.append(item);
    }
    return items;
}

std::optional<QueryItem> firstItem(const QList<QueryItem>& items, const QString& name)
{
    for (const QueryItem& item : items)
        if (item.name == name)
            return item;
    return std::nullopt;
}

} // namespace

std::optional<SignInCallback> parseSignInCallback(const QString& address)
{
    const std::optional<AddressParts> parts = splitAddress(address);
    if (!parts || !parts->authority)
        return std::nullopt;
    if (hostOf(*parts->authority) != QLatin1String("auth"))
        return std::nullopt;
    if (parts->path != QLatin1String("/callback"))
        return std::nullopt;
    if (!parts->query)
        return std::nullopt;
    const QList<QueryItem> items = queryItems(*parts->query);
    const std::optional<QueryItem> token = firstItem(items, QStringLiteral("token"));
    if (!token || !token->value || token->value->isEmpty())
        return std::nullopt;
    // The token becomes a header value: anything but a bearer token's characters is refused here,
    // before it reaches the keychain or a request.
    if (!VantuAPIClient::isBearerToken(*token->value))
        return std::nullopt;
    SignInCallback callback;
    callback.token = *token->value;
    if (const std::optional<QueryItem> email = firstItem(items, QStringLiteral("email")))
        callback.email = email->value;
    if (const std::optional<QueryItem> state = firstItem(items, QStringLiteral("state")))
        callback.state = state->value.value_or(QString());
    return callback;
}

QString callbackAddressForLog(const QString& address, int limit)
{
    QString shown = address;
    const qsizetype cut = shown.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        shown.truncate(cut);
    if (limit >= 0 && shown.size() > limit)
        shown.truncate(limit);
    return shown;
}

namespace {
std::atomic<AuthManager*> installedAuthManager{nullptr};
}

AuthManager& AuthManager::shared()
{
    if (AuthManager* installed = installedAuthManager.load())
        return *installed;
    // Kept for the life of the process.
    static AuthManager* const instance = new AuthManager(KeychainManager::shared(), UserDefaults::standard());
    return *instance;
}

void AuthManager::setShared(AuthManager* manager)
{
    installedAuthManager.store(manager);
}

AuthManager::AuthManager(KeychainManager& keychain, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_keychain(keychain)
    , m_defaults(defaults)
    , m_network(new QNetworkAccessManager(this))
{
}

AuthManager::~AuthManager()
{
    // The profile requests in flight end; their awaiters find this manager gone.
    NetworkAccess::abortRepliesInFlight(*m_network);
}

QUrl AuthManager::apiBaseURL()
{
    return APIConfiguration::apiBaseURL();
}

QString AuthManager::urlScheme()
{
    return QStringLiteral("vantu");
}

void AuthManager::signIn(bool switchAccount)
{
    // One state per pending sign-in: a second click while the first page is still open keeps it,
    // so whichever page the user finishes on is accepted.
    std::optional<QString> state = pendingSignInState();
    if (!state || state->isEmpty())
        state = newSignInState();
    const QString stateQuery = QStringLiteral("state=") + *state;

    QUrl address;
    if (!switchAccount) {
        address = APIConfiguration::endpointURL(apiBaseURL(), QStringLiteral("login/app"));
        address.setQuery(stateQuery);
    } else {
        // The page ends the web session and continues to `next`, which carries the state on.
        address = APIConfiguration::endpointURL(apiBaseURL(), QStringLiteral("api/auth/clear-session"));
        const QString next = QStringLiteral("/api/auth/app-signin?") + stateQuery;
        address.setQuery(QStringLiteral("next=") + QString::fromLatin1(QUrl::toPercentEncoding(next, "/")));
    }
    SettingsKeys::pendingSignInAt.set(m_defaults, double(Clock::shared().now().toMSecsSinceEpoch()) / 1000.0);
    SettingsKeys::pendingSignInState.set(m_defaults, *state);
    // The state is not logged: with it, a callback would pass as the user's own.
    qCInfo(lcAuth).noquote() << QStringLiteral("Opening sign-in URL in the default browser: %1")
                                    .arg(address.adjusted(QUrl::RemoveQuery).toString(QUrl::FullyEncoded));
    UrlOpener::shared().open(address);
}

std::optional<QString> AuthManager::pendingSignInState()
{
    if (!SettingsKeys::pendingSignInAt.hasValue(m_defaults))
        return std::nullopt;
    const qint64 startedMs = qint64(SettingsKeys::pendingSignInAt.value(m_defaults) * 1000.0);
    const qint64 ageMs = startedMs > 0 ? Clock::shared().now().toMSecsSinceEpoch() - startedMs : -1;
    const bool valid = ageMs >= 0
        && ageMs <= std::chrono::duration_cast<std::chrono::milliseconds>(pendingSignInLifetime).count();
    if (!valid) {
        clearPendingSignIn();
        return std::nullopt;
    }
    return SettingsKeys::pendingSignInState.value(m_defaults);
}

void AuthManager::clearPendingSignIn()
{
    SettingsKeys::pendingSignInAt.remove(m_defaults);
    SettingsKeys::pendingSignInState.remove(m_defaults);
}

void AuthManager::handleCallback(const QString& address)
{
    qCInfo(lcAuth).noquote() << QStringLiteral("handleCallback invoked: %1").arg(callbackAddressForLog(address, 80));

    const std::optional<SignInCallback> callback = parseSignInCallback(address);
    const std::optional<QString> pendingState = callback ? pendingSignInState() : std::nullopt;
    if (!callback || !pendingState) {
        qCWarning(lcAuth).noquote() << QStringLiteral("Invalid callback URL: %1").arg(callbackAddressForLog(address));
        return;
    }
    if (callback->state) {
        // A callback that names a state must name this sign-in's; a wrong one leaves the sign-in
        // pending for the user's own callback.
        if (pendingState->isEmpty() || *callback->state != *pendingState) {
            qCWarning(lcAuth) << "Refused a sign-in callback whose state does not match the pending sign-in";
            return;
        }
        completeSignIn(*callback);
        return;
    }

    // Without a state, nothing tells the user's own callback from one that another program opened
    // to sign the user into its account: only the user can, so the user is asked.
    if (!m_confirmUnverifiedSignIn) {
        qCWarning(lcAuth) << "Refused a sign-in callback without a state: nobody can confirm it";
        return;
    }
    if (m_confirmationOpen) {
        qCWarning(lcAuth) << "Refused a sign-in callback without a state while another one waits for the user";
        return;
    }
    qCInfo(lcAuth) << "The sign-in callback carries no state: asking the user to confirm it";
    m_confirmationOpen = true;
    QPointer<AuthManager> self(this);
    const std::optional<QString> email =
        callback->email && !callback->email->isEmpty() ? callback->email : std::nullopt;
    m_confirmUnverifiedSignIn(email, [self, received = *callback, asked = *pendingState](bool accepted) {
        if (!self)
            return;
        self->m_confirmationOpen = false;
        if (!accepted) {
            qCInfo(lcAuth) << "The user declined a sign-in callback without a state; the sign-in stays pending";
            return;
        }
        // The sign-in it answers must still be the pending one: the user's own callback may have
        // finished it meanwhile, or it may have expired.
        const std::optional<QString> pending = self->pendingSignInState();
        if (!pending || *pending != asked) {
            qCWarning(lcAuth) << "Refused a confirmed sign-in callback: its sign-in is no longer pending";
            return;
        }
        qCInfo(lcAuth) << "The sign-in callback carries no state: accepted after the user confirmed it";
        self->completeSignIn(received);
    });
}

void AuthManager::completeSignIn(const SignInCallback& callback)
{
    // A callback that does not name the stored account (or names none) first forgets the cached
    // profile, so a later failed profile fetch cannot leave the previous account as owner.
    const std::optional<QString> storedEmail = m_keychain.load(Key::userEmail);
    const bool sameAccount = callback.email && !callback.email->isEmpty() && storedEmail
        && *storedEmail == *callback.email;

    try {
        m_keychain.save(callback.token, Key::jwtToken);
        if (!sameAccount) {
            m_keychain.remove(Key::userEmail);
            m_keychain.remove(Key::userName);
            m_keychain.remove(Key::userImage);
        }
        if (callback.email && !callback.email->isEmpty())
            m_keychain.save(*callback.email, Key::userEmail);
    } catch (const std::exception& error) {
        qCWarning(lcAuth).noquote() << QStringLiteral("Failed to save JWT token: %1").arg(describe(error));
        return;
    }
    // Spent: a second callback for this sign-in is refused.
    clearPendingSignIn();

    // Another account over a signed-in one: the previous account's pending changes, sync times and
    // synced rows go first, as at a sign-out, so that none of them reaches the new account.
    if (storedEmail && !storedEmail->isEmpty() && callback.email && !callback.email->isEmpty()
        && *storedEmail != *callback.email) {
        qCInfo(lcAuth) << "Signing in to another account: the previous account's synced data is cleared";
        if (m_neighbours.resetSyncState)
            m_neighbours.resetSyncState();
        clearLocalSyncedData();
    }

    setAuthenticated(true);
    if (!sameAccount) {
        setUserName(std::nullopt);
        setUserImage(std::nullopt);
    }
    setUserEmail(callback.email);
    qCInfo(lcAuth) << "Sign-in succeeded";
    updateCrashReporterUser();
    claimOrphanedRecords();
    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    startProfileFetch(callback.token, true);
}

void AuthManager::restoreSession()
{
    const std::optional<QString> token = storedToken();
    if (!token) {
        setAuthenticated(false);
        setUserEmail(std::nullopt);
        setUserName(std::nullopt);
        setUserImage(std::nullopt);
        qCInfo(lcAuth) << "No saved session";
        return;
    }
    setAuthenticated(true);
    setUserEmail(m_keychain.load(Key::userEmail));
    setUserName(m_keychain.load(Key::userName));
    setUserImage(m_keychain.load(Key::userImage));
    qCInfo(lcAuth) << "Session restored";
    updateCrashReporterUser();
    claimOrphanedRecords();
    if (!m_userEmail)
        startProfileFetch(*token, false);
    if (m_neighbours.sync) {
        QPointer<AuthManager> self(this);
        QMetaObject::invokeMethod(this, [self] {
            if (self && self->m_neighbours.sync)
                self->m_neighbours.sync();
        }, Qt::QueuedConnection);
    }
}

void AuthManager::refreshProfile()
{
    const std::optional<QString> token = storedToken();
    if (!token)
        return;
    setProfileFetchedAt(std::nullopt);
    startProfileFetch(*token, false);
}

void AuthManager::refreshProfileIfStale()
{
    // Called at every shortcut: the token comes from the keychain's memory, never from a keyring
    // that could hold the GUI thread on its unlock prompt.
    const std::optional<QString> token = storedToken();
    if (!token)
        return;
    if (m_profileFetchedAt
        && m_profileFetchedAt->msecsTo(Clock::shared().now())
            < std::chrono::duration_cast<std::chrono::milliseconds>(profileStaleAfter).count())
        return;
    startProfileFetch(*token, false);
}

void AuthManager::signOut()
{
    for (Key key : {Key::jwtToken, Key::userEmail, Key::userName, Key::userImage})
        m_keychain.remove(key);
    setAuthenticated(false);
    setUserEmail(std::nullopt);
    setUserName(std::nullopt);
    setUserImage(std::nullopt);
    setProfileFetchedAt(std::nullopt);
    if (m_neighbours.resetSyncState)
        m_neighbours.resetSyncState();
    CrashReporter::shared().setUser(std::nullopt);
    NotificationCenter::defaultCenter().post(NotificationNames::authStateDidChange);
    QPointer<AuthManager> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self)
            self->clearLocalSyncedData();
    }, Qt::QueuedConnection);
    qCInfo(lcAuth) << "Signed out";
}

void AuthManager::startProfileFetch(const QString& token, bool syncAfterwards)
{
    QPointer<AuthManager> self(this);
    // Started from the event loop, as a task of its own: the caller's step finishes first.
    QMetaObject::invokeMethod(this, [self, token, syncAfterwards]() -> void {
        if (!self)
            return;
        runDetached(
            [](QPointer<AuthManager> owner, QString accessToken, bool thenSync) -> QCoro::Task<void> {
                co_await owner->fetchProfile(accessToken);
                if (owner && thenSync && owner->m_neighbours.sync)
                    owner->m_neighbours.sync();
            }(self, token, syncAfterwards),
            {}, QStringLiteral("AuthManager.profileFetch"), &lcAuth);
    }, Qt::QueuedConnection);
}

QCoro::Task<void> AuthManager::fetchProfile(QString token)
{
    QPointer<AuthManager> self(this);
    const QUrl address = APIConfiguration::endpointURL(apiBaseURL(), QStringLiteral("api/v1/me"));
    if (!APIConfiguration::mayCarryToken(address)) {
        qCWarning(lcAuth).noquote() << QStringLiteral("Failed to fetch profile: %1")
                                           .arg(QStringLiteral("the service address is neither https nor a local http address"));
        co_return;
    }

    if (!VantuAPIClient::isBearerToken(token)) {
        qCWarning(lcAuth) << "Failed to fetch profile: the stored token is not a bearer token";
        co_return;
    }

    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(std::chrono::milliseconds(profileRequestTimeout).count()));

    ++m_fetchesInFlight;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_network->get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    co_await qCoro(reply.get()).waitForFinished(profileRequestTimeout);
    if (!self)
        co_return;
    --m_fetchesInFlight;
    if (reply->isRunning())
        reply->abort();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            qCWarning(lcAuth).noquote() << QStringLiteral("Failed to fetch profile: %1").arg(reply->errorString());
        co_return;
    }
    // An answer for a token that is no longer the stored one (signed out, or another account
    // signed in meanwhile) must not touch the current state.
    if (storedToken() != token) {
        qCInfo(lcAuth) << "Ignoring a profile answer for a token that is no longer stored";
        co_return;
    }
    const int status = statusAttribute.toInt();
    if (status == 401) {
        qCWarning(lcAuth) << "Token invalid (401), signing out";
        signOut();
        co_return;
    }
    if (status != 200) {
        qCWarning(lcAuth).noquote() << QStringLiteral("Failed to fetch profile: HTTP %1").arg(status);
        co_return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (!document.isObject())
        co_return;
    const QJsonObject profile = document.object();

    auto take = [&](const char* field, Key key, void (AuthManager::*setter)(std::optional<QString>)) {
        const QJsonValue value = profile.value(QLatin1String(field));
        if (!value.isString() || value.toString().isEmpty())
            return;
        try {
            m_keychain.save(value.toString(), key);
        } catch (const KeychainError& error) {
            // The property is set all the same; the next fetch stores it again.
            qCWarning(lcAuth).noquote() << QStringLiteral("Failed to store the profile's %1: %2")
                                               .arg(QLatin1String(field), error.description());
        }
        (this->*setter)(value.toString());
    };
    take("email", Key::userEmail, &AuthManager::setUserEmail);
    take("name", Key::userName, &AuthManager::setUserName);
    take("image", Key::userImage, &AuthManager::setUserImage);

    const QJsonValue minimum = profile.value(QStringLiteral("minimumAppVersion"));
    if (m_neighbours.checkForceUpdate)
        m_neighbours.checkForceUpdate(minimum.isString() ? std::optional<QString>(minimum.toString()) : std::nullopt);
    setProfileFetchedAt(Clock::shared().now());
    qCInfo(lcAuth) << "Profile fetched and cached";
}

void AuthManager::claimOrphanedRecords()
{
    if (!m_userEmail || m_userEmail->isEmpty())
        return;
    ModelContext* context = m_neighbours.modelContext ? m_neighbours.modelContext() : nullptr;
    if (!context)
        return;
    try {
        FetchDescriptor descriptor;
        descriptor.predicate = DictationRecord::userEmailPredicate(std::nullopt);
        const auto records = context->fetch<DictationRecord>(descriptor);
        if (records.isEmpty())
            return;
        for (const auto& record : records)
            record->setUserEmail(*m_userEmail);
        context->save();
        qCInfo(lcAuth) << "Claimed" << records.size() << "orphaned records";
    } catch (const std::exception& error) {
        qCWarning(lcAuth).noquote() << QStringLiteral("Failed to claim orphaned records: %1").arg(describe(error));
    }
}

void AuthManager::clearLocalSyncedData()
{
    ModelContext* context = m_neighbours.modelContext ? m_neighbours.modelContext() : nullptr;
    if (!context)
        return;
    try {
        context->removeAll<DictionaryWord>();
        context->removeAll<DictationMode>();
        context->removeAll<DictionaryCategoryMeta>();
        context->save();
        qCInfo(lcAuth) << "Cleared local synced data (dictionary, modes, categories)";
    } catch (const std::exception& error) {
        qCWarning(lcAuth).noquote() << QStringLiteral("Failed to clear local synced data: %1").arg(describe(error));
    }
}

void AuthManager::updateCrashReporterUser()
{
    CrashReporter::shared().setUser(CrashReporter::User{m_userEmail, m_userName});
}

std::optional<QString> AuthManager::storedToken() const
{
    std::optional<QString> token = m_keychain.load(Key::jwtToken);
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

void AuthManager::setAuthenticated(bool value)
{
    if (m_isAuthenticated == value)
        return;
    m_isAuthenticated = value;
    Q_EMIT isAuthenticatedChanged();
}

void AuthManager::setUserEmail(std::optional<QString> value)
{
    if (m_userEmail == value)
        return;
    m_userEmail = std::move(value);
    Q_EMIT userEmailChanged();
}

void AuthManager::setUserName(std::optional<QString> value)
{
    if (m_userName == value)
        return;
    m_userName = std::move(value);
    Q_EMIT userNameChanged();
}

void AuthManager::setUserImage(std::optional<QString> value)
{
    if (m_userImage == value)
        return;
    m_userImage = std::move(value);
    Q_EMIT userImageChanged();
}

void AuthManager::setProfileFetchedAt(std::optional<QDateTime> value)
{
    if (m_profileFetchedAt == value)
        return;
    m_profileFetchedAt = std::move(value);
    Q_EMIT profileFetchedAtChanged();
}

} // namespace vantu
