#include "Dictation/RemoteDictionaryResponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace vantu {

namespace {

struct DecodingFailure {
    QString description;
};

QJsonValue required(const QJsonObject& object, const QString& key, const QString& path)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw DecodingFailure{QStringLiteral("The data couldn’t be read because the key \"%1\" is missing (at %2).").arg(key, path)};
    if (it->isNull())
        throw DecodingFailure{QStringLiteral("The data couldn’t be read because \"%1\" is null (at %2).").arg(key, path)};
    return *it;
}

[[noreturn]] void wrongType(const QString& key, const QString& path, const char* expected)
{
    throw DecodingFailure{QStringLiteral("The data couldn’t be read because \"%1\" is not %2 (at %3).")
                              .arg(key, QString::fromLatin1(expected), path)};
}

qint64 int64Value(const QJsonValue& value, const QString& key, const QString& path)
{
    if (!value.isDouble())
        wrongType(key, path, "an integer");
    const double number = value.toDouble();
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (std::trunc(number) != number || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        wrongType(key, path, "a 64-bit integer");
    return static_cast<qint64>(number);
}

QString stringValue(const QJsonValue& value, const QString& key, const QString& path)
{
    if (!value.isString())
        wrongType(key, path, "a string");
    return value.toString();
}

QJsonArray arrayValue(const QJsonValue& value, const QString& key, const QString& path)
{
    if (!value.isArray())
        wrongType(key, path, "an array");
    return value.toArray();
}

} // namespace

std::optional<RemoteDictionaryResponse> RemoteDictionaryResponse::decode(const QByteArray& body, QString* error)
{
    try {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw DecodingFailure{QStringLiteral("The data couldn’t be read because it isn’t valid JSON (%1 at offset %2).")
                                      .arg(parseError.errorString())
                                      .arg(parseError.offset)};
        if (!document.isObject())
            throw DecodingFailure{QStringLiteral("The data couldn’t be read because it isn’t a JSON object.")};
        const QJsonObject root = document.object();
        const QString rootPath = QStringLiteral("the top level");

        RemoteDictionaryResponse response;
        response.version = int64Value(required(root, QStringLiteral("version"), rootPath), QStringLiteral("version"), rootPath);
        const QJsonArray groups = arrayValue(required(root, QStringLiteral("groups"), rootPath), QStringLiteral("groups"), rootPath);
        response.groups.reserve(groups.size());
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QString path = QStringLiteral("groups[%1]").arg(i);
            if (!groups.at(i).isObject())
                wrongType(QStringLiteral("groups[%1]").arg(i), rootPath, "an object");
            const QJsonObject group = groups.at(i).toObject();
            RemoteDictionaryGroup decoded;
            decoded.category = stringValue(required(group, QStringLiteral("category"), path), QStringLiteral("category"), path);
            const QJsonArray words = arrayValue(required(group, QStringLiteral("words"), path), QStringLiteral("words"), path);
            decoded.words.reserve(words.size());
            for (qsizetype w = 0; w < words.size(); ++w)
                decoded.words.append(stringValue(words.at(w), QStringLiteral("words[%1]").arg(w), path));
            response.groups.append(std::move(decoded));
        }
        return response;
    } catch (const DecodingFailure& failure) {
        if (error)
            *error = failure.description;
        return std::nullopt;
    }
}

} // namespace vantu
