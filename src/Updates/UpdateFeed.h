#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace vantu {

// The update feed: a JSON document listing the published versions for one platform and
// architecture,
//   {"items": [{"version": "1.2.0", "minimumSystemVersion": "12.0", "length": 123,
//               "signature": "<base64 Ed25519 over the payload>", "url": "vantu-1.2.0.tar.gz"}]}
// read only after its own signature has been checked.
class UpdateFeed {
public:
    struct Entry {
        QString version;
        std::optional<QString> minimumSystemVersion;
        qint64 length = 0;
        // The payload's signature, raw (64 bytes).
        QByteArray signature;
        // The payload's address, resolved against the feed's.
        QUrl url;
    };

    // The largest payload accepted.
    static constexpr qint64 maximumPayloadBytes = qint64(512) * 1024 * 1024;

    UpdateFeed() = delete;

    // The entries of `json`, whose address is `feedUrl`. None when the document is not an object
    // with an "items" array. Entries that lack a field, carry one of the wrong type, an acceptable
    // version, a length within 1 byte to maximumPayloadBytes, a 64-byte signature or a usable
    // address are left out.
    static std::optional<QList<Entry>> parse(const QByteArray& json, const QUrl& feedUrl);

    // Whether `version` may name an update (and its folder): 1 to 32 of [0-9A-Za-z.+-], starting
    // with a digit.
    static bool isAcceptableVersion(const QString& version);

    // The entry to install: the highest version above `runningVersion` among those whose minimum
    // system version is not above `systemVersion`. None when no entry qualifies.
    static std::optional<Entry> select(const QList<Entry>& entries, const QString& runningVersion,
                                       const QString& systemVersion);
};

} // namespace vantu
