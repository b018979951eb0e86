#include "Updates/UpdateFeed.h"

#include "Updates/CompareVersions.h"
#include "Updates/UpdateSignature.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace vantu {

namespace {

std::optional<UpdateFeed::Entry> readEntry(const QJsonValue& value, const QUrl& feedUrl)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue minimum = object.value(QLatin1String("minimumSystemVersion"));
    const QJsonValue length = object.value(QLatin1String("length"));
    const QJsonValue signature = object.value(QLatin1String("signature"));
    const QJsonValue url = object.value(QLatin1String("url"));
    if (!version.isString() || !length.isDouble() || !signature.isString() || !url.isString())
        return std::nullopt;
    if (!minimum.isUndefined() && !minimum.isNull() && !minimum.isString())
        return std::nullopt;

    UpdateFeed::Entry entry;
    entry.version = version.toString();
    if (!UpdateFeed::isAcceptableVersion(entry.version))
        return std::nullopt;
    if (minimum.isString())
        entry.minimumSystemVersion = minimum.toString();

    const double bytes = length.toDouble();
    if (!(bytes >= 1 && bytes <= double(UpdateFeed::maximumPayloadBytes)) || bytes != double(qint64(bytes)))
        return std::nullopt;
    entry.length = qint64(bytes);

    const std::optional<QByteArray> rawSignature =
        UpdateSignature::decodeBase64(signature.toString().toLatin1(), UpdateSignature::signatureBytes);
    if (!rawSignature)
        return std::nullopt;
    entry.signature = *rawSignature;

    const QUrl relative(url.toString(), QUrl::StrictMode);
    if (url.toString().isEmpty() || !relative.isValid())
        return std::nullopt;
    entry.url = feedUrl.resolved(relative);
    if (!entry.url.isValid() || entry.url.host().isEmpty())
        return std::nullopt;
    return entry;
}

} // namespace

bool UpdateFeed::isAcceptableVersion(const QString& version)
{
    if (version.isEmpty() || version.size() > 32 || !version.front().isDigit())
        return false;
    for (QChar c : version) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || u == u'.' || u == u'+' || u == u'-';
        if (!allowed)
            return false;
    }
    // The loop keeps ASCII only, whatever isDigit() let through for the first character.
    return true;
}

std::optional<QList<UpdateFeed::Entry>> UpdateFeed::parse(const QByteArray& json, const QUrl& feedUrl)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue items = document.object().value(QLatin1String("items"));
    if (!items.isArray())
        return std::nullopt;
    QList<Entry> entries;
    for (const QJsonValue& item : items.toArray()) {
        if (std::optional<Entry> entry = readEntry(item, feedUrl))
            entries.append(std::move(*entry));
    }
    return entries;
}

std::optional<UpdateFeed::Entry> UpdateFeed::select(const QList<Entry>& entries, const QString& runningVersion,
                                                    const QString& systemVersion)
{
    std::optional<Entry> best;
    for (const Entry& entry : entries) {
        if (compareVersions(entry.version, runningVersion) <= 0)
            continue;
        if (entry.minimumSystemVersion && !entry.minimumSystemVersion->isEmpty()
            && compareVersions(*entry.minimumSystemVersion, systemVersion) > 0)
            continue;
        if (!best || compareVersions(entry.version, best->version) > 0)
            best = entry;
    }
    return best;
}

} // namespace vantu
