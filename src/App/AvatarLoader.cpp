#include "App/AvatarLoader.h"

#include "Foundation/Log.h"
#include "Service/APIConfiguration.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtConcurrent/QtConcurrentRun>

VANTU_LOGGING_CATEGORY(lcAvatar, "Avatar")

namespace vantu {

namespace {

QImage decodePicture(const QByteArray& body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The size comes from the header: a picture that would need more than this is refused before
    // its pixels are allocated.
    if (!size.isValid() || size.width() > AvatarLoader::maximumSide || size.height() > AvatarLoader::maximumSide)
        return {};
    return reader.read();
}

} // namespace

AvatarLoader::AvatarLoader(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

AvatarLoader::~AvatarLoader()
{
    ++m_generation;
    if (m_reply)
        m_reply->abort();
}

std::optional<QUrl> AvatarLoader::acceptedAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // The rule of the service's own requests: https, or http to a loopback host.
    if (address.isEmpty() || !url.isValid() || !APIConfiguration::mayCarryToken(url))
        return std::nullopt;
    return url;
}

void AvatarLoader::setAddress(const std::optional<QString>& address)
{
    if (address == m_address)
        return;
    m_address = address;
    ++m_generation;
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->abort();
    }
    const std::optional<QUrl> url = address ? acceptedAddress(*address) : std::nullopt;
    if (!url) {
        if (address)
            qCInfo(lcAvatar) << "Picture address not fetched:" << redacted(*address);
        // Shown as no picture at all, as the profile had given none.
        finish(Phase::empty);
        return;
    }
    m_image = {};
    m_phase = Phase::loading;
    Q_EMIT phaseChanged();
    startRequest(*url, 0);
}

void AvatarLoader::startRequest(const QUrl& url, int redirects)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    const quint64 generation = m_generation;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, generation] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (generation == m_generation && length.isValid() && length.toLongLong() > maximumBodySize) {
            qCInfo(lcAvatar) << "Picture larger than" << maximumBodySize << "bytes; not loaded";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, generation](qint64 received, qint64) {
        if (generation == m_generation && received > maximumBodySize) {
            qCInfo(lcAvatar) << "Picture larger than" << maximumBodySize << "bytes; not loaded";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation, redirects] {
        reply->deleteLater();
        if (generation != m_generation)
            return;
        m_reply = nullptr;
        handleFinished(reply, redirects);
    });
}

void AvatarLoader::handleFinished(QNetworkReply* reply, int redirects)
{
    if (reply->error() != QNetworkReply::NoError) {
        qCInfo(lcAvatar) << "Picture not loaded:" << reply->error();
        finish(Phase::failed);
        return;
    }
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        const QUrl next = reply->url().resolved(target.toUrl());
        if (redirects >= maximumRedirects || next.scheme() != reply->url().scheme()
            || !acceptedAddress(next.toString())) {
            qCInfo(lcAvatar) << "Picture redirect not followed";
            finish(Phase::failed);
            return;
        }
        startRequest(next, redirects + 1);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray body = reply->read(maximumBodySize + 1);
    if (status != 200 || body.isEmpty() || body.size() > maximumBodySize) {
        qCInfo(lcAvatar) << "Picture not loaded: HTTP" << status << "with" << body.size() << "bytes";
        finish(Phase::failed);
        return;
    }
    decode(std::move(body));
}

void AvatarLoader::decode(QByteArray body)
{
    auto* watcher = new QFutureWatcher<QImage>(this);
    const quint64 generation = m_generation;
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QImage image = watcher->result();
        if (image.isNull()) {
            qCInfo(lcAvatar) << "Picture not loaded: not a picture this application decodes";
            finish(Phase::failed);
            return;
        }
        finish(Phase::loaded, image);
    });
    watcher->setFuture(QtConcurrent::run(decodePicture, std::move(body)));
}

void AvatarLoader::finish(Phase phase, QImage image)
{
    m_image = std::move(image);
    if (phase == m_phase && phase != Phase::loaded)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

} // namespace vantu
