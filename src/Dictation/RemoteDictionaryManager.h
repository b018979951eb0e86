#pragma once

#include "Dictation/RemoteDictionaryGroup.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QNetworkAccessManager;

namespace vantu {

// Keeps the service's newer copy of the system dictionary: downloads it ("api/v1/system-dictionary",
// no credentials, conditional on the last entity tag), holds its groups in memory and caches the
// raw body in "system-dictionary.json" in the data folder so it is there right after the next
// launch. Once a copy is there it replaces the built-in groups completely, even when it has none.
//
// Lives on the GUI thread. Every failure is logged and otherwise ignored: the groups in memory and
// the cache file stay as they were.
class RemoteDictionaryManager : public QObject {
    Q_OBJECT
public:
    // The download ends after this long without a sign of life, and in any case at the deadline;
    // an answer larger than the cap is not read.
    static constexpr std::chrono::seconds requestTimeout{15};
    static constexpr std::chrono::seconds requestDeadline{30};
    static constexpr qint64 maximumAnswerBytes = 8 * 1024 * 1024;

    // The process-wide instance (cache in the data folder, the service's base URL); creating it
    // loads the cache file. GUI thread only.
    static RemoteDictionaryManager& shared();
    // "<data folder>/system-dictionary.json", or empty when there is no data folder.
    static QString defaultCacheFilePath();

    // Reads the cache file at `cacheFilePath` (empty: no cache). `baseURL` is asked at every fetch.
    RemoteDictionaryManager(QString cacheFilePath, std::function<QUrl()> baseURL, QObject* parent = nullptr);
    // A download still in flight ends at once (its fetch() returns), changing nothing.
    ~RemoteDictionaryManager() override;

    // Absent until a cache file was read or a download succeeded; then possibly an empty list.
    const std::optional<QList<RemoteDictionaryGroup>>& cachedGroups() const { return m_cachedGroups; }
    // Entity tag of the last successful download (memory only).
    const std::optional<QString>& lastETag() const { return m_lastETag; }

    // One download. Never throws.
    QCoro::Task<void> fetch();
    // Writes `body` to the cache file atomically; logs a failure.
    void saveCache(const QByteArray& body);

private:
    void loadCache();

    QString m_cacheFilePath;
    std::function<QUrl()> m_baseURL;
    QNetworkAccessManager* m_network;
    std::optional<QList<RemoteDictionaryGroup>> m_cachedGroups;
    std::optional<QString> m_lastETag;
};

} // namespace vantu
