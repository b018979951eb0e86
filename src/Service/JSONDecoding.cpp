#include "Service/JSONDecoding.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace vantu::JSONDecoding {
namespace {

QString memberPath(const QString& path, const QString& key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QJsonValue required(const QJsonObject& object, const QString& key, const QString& path)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw DecodingError(memberPath(path, key), QStringLiteral("required member is missing"));
    if (it->isNull())
        throw DecodingError(memberPath(path, key), QStringLiteral("required member is null"));
    return *it;
}

[[noreturn]] void wrongType(const QString& path, const QString& key, const char* expected)
{
    throw DecodingError(memberPath(path, key), QStringLiteral("expected %1").arg(QLatin1String(expected)));
}

} // namespace

QJsonObject object(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(QString(), QStringLiteral("not valid JSON (%1)").arg(error.errorString()));
    if (!document.isObject())
        throw DecodingError(QString(), QStringLiteral("expected a JSON object"));
    return document.object();
}

QString requiredString(const QJsonObject& object, const QString& key, const QString& path)
{
    const QJsonValue value = required(object, key, path);
    if (!value.isString())
        wrongType(path, key, "a string");
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const QString& path)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    if (!it->isString())
        wrongType(path, key, "a string");
    return it->toString();
}

bool requiredBool(const QJsonObject& object, const QString& key, const QString& path)
{
    const QJsonValue value = required(object, key, path);
    if (!value.isBool())
        wrongType(path, key, "a Boolean");
    return value.toBool();
}

qint64 requiredInt64(const QJsonObject& object, const QString& key, const QString& path)
{
    const QJsonValue value = required(object, key, path);
    if (!value.isDouble())
        wrongType(path, key, "an integer");
    const double number = value.toDouble();
    // 2^63 as a double: the first value out of range.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0
        || number >= 9223372036854775808.0)
        wrongType(path, key, "an integer");
    // Integers parsed from the text are kept exactly; others come from the double.
    return value.toInteger(qint64(number));
}

QJsonArray requiredArray(const QJsonObject& object, const QString& key, const QString& path)
{
    const QJsonValue value = required(object, key, path);
    if (!value.isArray())
        wrongType(path, key, "an array");
    return value.toArray();
}

} // namespace vantu::JSONDecoding
