#include "Dictation/RemoteDictionaryManager.h"

#include "Dictation/RemoteDictionaryResponse.h"
#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Service/APIConfiguration.h"
#include "Service/DecodingError.h"
#include "Service/NetworkAccess.h"
#include "Service/ReplyWatch.h"
#include "Service/TransportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <qcoronetworkreply.h>

#include <memory>

VANTU_LOGGING_CATEGORY(lcRemoteDictionary, "RemoteDictionary")

namespace vantu {

namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Errors of the connection or of the transfer itself (as opposed to an HTTP status the server sent).
bool isTransportError(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

} // namespace

RemoteDictionaryManager& RemoteDictionaryManager::shared()
{
    // Never destroyed: it may be used until the very end of the process.
    static RemoteDictionaryManager* const instance =
        new RemoteDictionaryManager(defaultCacheFilePath(), [] { return APIConfiguration::apiBaseURL(); });
    return *instance;
}

QString RemoteDictionaryManager::defaultCacheFilePath()
{
    const QString folder = AppInfo::dataDirectory();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("system-dictionary.json"));
}

RemoteDictionaryManager::RemoteDictionaryManager(QString cacheFilePath, std::function<QUrl()> baseURL, QObject* parent)
    : QObject(parent)
    , m_cacheFilePath(std::move(cacheFilePath))
    , m_baseURL(std::move(baseURL))
    , m_network(new QNetworkAccessManager(this))
{
    loadCache();
}

RemoteDictionaryManager::~RemoteDictionaryManager()
{
    // The download in flight ends; its awaiter finds this manager gone and changes nothing.
    NetworkAccess::abortRepliesInFlight(*m_network);
}

void RemoteDictionaryManager::loadCache()
{
    // A missing, unreadable or invalid cache file simply leaves the manager without groups.
    if (m_cacheFilePath.isEmpty())
        return;
    QFile file(m_cacheFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (auto response = RemoteDictionaryResponse::decode(file.readAll()))
        m_cachedGroups = std::move(response->groups);
}

QCoro::Task<void> RemoteDictionaryManager::fetch()
{
    QPointer<RemoteDictionaryManager> self(this);

    // Straight through the network access manager: no credentials, none of the client's headers.
    QNetworkRequest request(APIConfiguration::endpointURL(m_baseURL(), QStringLiteral("api/v1/system-dictionary")));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The limits run on the application clock; this is a backstop against a clock that never moves.
    request.setTransferTimeout(int(std::chrono::milliseconds(requestDeadline).count()) * 2);
    if (m_lastETag)
        request.setRawHeader("If-None-Match", m_lastETag->toLatin1());

    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network->get(request));
    auto* watch = new ReplyWatch(reply.get(), {requestTimeout, requestDeadline, maximumAnswerBytes});
    co_await qCoro(reply.get()).waitForFinished();
    if (!self)
        co_return;

    if (watch->timedOut()) {
        qCWarning(lcRemoteDictionary).noquote()
            << QStringLiteral("System dictionary fetch error: %1").arg(TransportError::timedOut().detail());
        co_return;
    }
    if (watch->answerTooLarge()) {
        const DecodingError error(QString(), QStringLiteral("the answer is larger than %1 bytes").arg(maximumAnswerBytes));
        qCWarning(lcRemoteDictionary).noquote() << QStringLiteral("System dictionary fetch error: %1").arg(error.description());
        co_return;
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(reply->error()) || (!statusAttribute.isValid() && reply->error() != QNetworkReply::NoError)) {
        qCWarning(lcRemoteDictionary).noquote() << QStringLiteral("System dictionary fetch error: %1").arg(reply->errorString());
        co_return;
    }
    if (!statusAttribute.isValid())
        co_return; // not an HTTP response
    const int status = statusAttribute.toInt();
    if (status == 304) {
        qCDebug(lcRemoteDictionary).noquote() << "System dictionary unchanged (304)";
        co_return;
    }
    if (status != 200) {
        qCWarning(lcRemoteDictionary).noquote() << QStringLiteral("System dictionary fetch failed: HTTP %1").arg(status);
        co_return;
    }

    const QByteArray body = reply->readAll();
    QString decodingError;
    std::optional<RemoteDictionaryResponse> response = RemoteDictionaryResponse::decode(body, &decodingError);
    if (!response) {
        qCWarning(lcRemoteDictionary).noquote() << QStringLiteral("System dictionary fetch error: %1").arg(decodingError);
        co_return;
    }

    const qsizetype groupCount = response->groups.size();
    m_cachedGroups = std::move(response->groups);
    if (reply->hasRawHeader("ETag"))
        m_lastETag = QString::fromLatin1(reply->rawHeader("ETag"));
    else
        m_lastETag.reset();
    saveCache(body);
    qCInfo(lcRemoteDictionary).noquote()
        << QStringLiteral("System dictionary updated: v%1, %2 groups").arg(response->version).arg(groupCount);
}

void RemoteDictionaryManager::saveCache(const QByteArray& body)
{
    if (m_cacheFilePath.isEmpty())
        return;
    const QString folder = QFileInfo(m_cacheFilePath).absolutePath();
    if (!AppInfo::ensurePrivateDirectory(folder)) {
        qCWarning(lcRemoteDictionary).noquote()
            << QStringLiteral("Failed to cache system dictionary: %1")
                   .arg(QStringLiteral("The folder “%1” could not be created.").arg(folder));
        return;
    }
    QSaveFile file(m_cacheFilePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcRemoteDictionary).noquote() << QStringLiteral("Failed to cache system dictionary: %1").arg(file.errorString());
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(body) != body.size() || !file.commit()) {
        // An uncommitted QSaveFile leaves the previous cache file untouched.
        qCWarning(lcRemoteDictionary).noquote() << QStringLiteral("Failed to cache system dictionary: %1").arg(file.errorString());
    }
}

} // namespace vantu
