#pragma once

#include "Service/DecodingError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace vantu::JSONDecoding {

// Strict readers of answer bodies. A required member that is missing, null or of the wrong JSON
// type throws DecodingError; an optional member that is missing or null reads as none, and one of
// the wrong type throws. Members not asked for are ignored. `path` names the object for the error.

// The body as a JSON object; anything else throws.
QJsonObject object(const QByteArray& body);

QString requiredString(const QJsonObject& object, const QString& key, const QString& path = {});
std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const QString& path = {});
bool requiredBool(const QJsonObject& object, const QString& key, const QString& path = {});
qint64 requiredInt64(const QJsonObject& object, const QString& key, const QString& path = {});
QJsonArray requiredArray(const QJsonObject& object, const QString& key, const QString& path = {});

// Each element of the required array `key`, which must be an object, read with `read`.
template <typename T>
QList<T> requiredObjects(const QJsonObject& object, const QString& key, const QString& path,
                         const std::function<T(const QJsonObject&, const QString&)>& read)
{
    const QJsonArray array = requiredArray(object, key, path);
    QList<T> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString elementPath = QStringLiteral("%1%2[%3]").arg(path.isEmpty() ? QString() : path + QLatin1Char('.'), key).arg(i);
        if (!array.at(i).isObject())
            throw DecodingError(elementPath, QStringLiteral("expected an object"));
        result.append(read(array.at(i).toObject(), elementPath));
    }
    return result;
}

} // namespace vantu::JSONDecoding
