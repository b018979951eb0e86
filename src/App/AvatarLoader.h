#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace vantu {

// Fetches the signed-in user's picture for the sidebar. The address comes from the service's
// profile and is not trusted: only https (http only on a loopback host) is fetched, a redirect is
// followed only to an address of the same scheme that passes the same check, the body may hold at
// most 2 MB, and it is decoded off the GUI thread by QImageReader, refusing pictures larger than
// 4096 × 4096 before any pixel is allocated. Anything else leaves no picture (the caller shows the
// letter avatar) and is not tried again until the address changes. Nothing is read from disk or
// from a cache. GUI thread.
class AvatarLoader : public QObject {
    Q_OBJECT
public:
    // empty: no address, or one this loader does not fetch; failed: the fetch or the decoding failed.
    enum class Phase { empty, loading, loaded, failed };

    static constexpr qint64 maximumBodySize = 2 * 1024 * 1024;
    static constexpr int maximumSide = 4096;
    static constexpr int maximumRedirects = 5;

    explicit AvatarLoader(QObject* parent = nullptr);
    ~AvatarLoader() override;

    // The address as a fetchable URL, or none when it is not one this loader fetches.
    static std::optional<QUrl> acceptedAddress(const QString& address);

    // Loads the picture at `address` unless it is the address already loaded or being loaded; no
    // address (or one not accepted) clears the picture and fetches nothing.
    void setAddress(const std::optional<QString>& address);

    Phase phase() const { return m_phase; }
    // The decoded picture while `loaded`; a null image otherwise.
    const QImage& image() const { return m_image; }

Q_SIGNALS:
    void phaseChanged();

private:
    void startRequest(const QUrl& url, int redirects);
    void handleFinished(QNetworkReply* reply, int redirects);
    void decode(QByteArray body);
    void finish(Phase phase, QImage image = {});

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    std::optional<QString> m_address;
    Phase m_phase = Phase::empty;
    QImage m_image;
    // Answers of an earlier address are dropped.
    quint64 m_generation = 0;
};

} // namespace vantu
