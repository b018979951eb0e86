#include "Sync/SyncedPreferences.h"

#include "Foundation/Clock.h"
#include "Foundation/SettingsKeys.h"
#include "Sync/SyncTimestampFormatter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <iterator>

namespace vantu {

namespace {

// The longest speech-language code accepted from another machine.
constexpr qsizetype maximumLanguageCodeLength = 35;

// A JSON string literal: the text in double quotes, escaped as JSON requires.
QString jsonStringLiteral(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The shortest decimal text that reads back as the same float or double (Qt 6.4 writes a float
// through double, 0.4f as 0.4000000059604645); none for a value JSON cannot hold.
template <typename T>
std::optional<QString> shortestNumberText(T value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return QString::fromLatin1(text, result.ptr - text);
}

// Whether every element of a stored list or dictionary has a JSON form.
bool isJSONCompatible(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList()) {
            if (!isJSONCompatible(element))
                return false;
        }
        return true;
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!isJSONCompatible(it.value()))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// A pulled value: any JSON value at the top level, a number or string included. The text is parsed
// inside brackets (the JSON parser takes only an array or object at the top level), and exactly one
// element must come out, so that "1,2" is not read as 1.
std::optional<QJsonValue> parsePulledValue(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// The speech language reaches request fields and language lookups, so only a locale code is taken:
// letters, then groups of letters or digits joined by "-", at most 35 characters.
std::optional<QVariant> pulledLanguageCode(const QJsonValue& pulled)
{
    if (!pulled.isString())
        return std::nullopt;
    const QString code = pulled.toString();
    if (code.isEmpty() || code.size() > maximumLanguageCodeLength)
        return std::nullopt;
    const auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    bool inFirstGroup = true;
    qsizetype groupLength = 0;
    for (const QChar character : code) {
        const char16_t c = character.unicode();
        if (c == u'-') {
            if (groupLength == 0)
                return std::nullopt;
            inFirstGroup = false;
            groupLength = 0;
        } else if (isLetter(c) || (!inFirstGroup && isDigit(c))) {
            ++groupLength;
        } else {
            return std::nullopt;
        }
    }
    if (groupLength == 0)
        return std::nullopt;
    return QVariant(code);
}

constexpr SyncedPreferences::Key syncedKeys[] = {
    {SettingsKeys::speechLanguage.name, "speechLanguage", pulledLanguageCode},
};

// The table row a pulled key applies to: the sync key alone, or the sync key followed by ":macos"
// (leading colons skipped). Other platforms' suffixes, a trailing colon and unknown keys apply to none.
const SyncedPreferences::Key* targetOfPulledKey(const QString& key)
{
    QString target = key;
    if (key.contains(QLatin1Char(':'))) {
        qsizetype start = 0;
        while (start < key.size() && key[start] == QLatin1Char(':'))
            ++start;
        const qsizetype colon = key.indexOf(QLatin1Char(':'), start);
        if (colon < 0 || key.mid(colon + 1) != QLatin1String("macos"))
            return nullptr;
        target = key.mid(start, colon - start);
    }
    for (const auto& row : syncedKeys) {
        if (target == QLatin1String(row.syncKey))
            return &row;
    }
    return nullptr;
}

} // namespace

std::span<const SyncedPreferences::Key> SyncedPreferences::keys()
{
    return syncedKeys;
}

std::optional<QString> SyncedPreferences::encodeValue(const QString& localKey) const
{
    const QVariant value = m_defaults.object(localKey);
    switch (value.typeId()) {
    case QMetaType::QString:
        return jsonStringLiteral(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
        return shortestNumberText(value.toFloat());
    case QMetaType::Double:
        return shortestNumberText(value.toDouble());
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap: {
        if (!isJSONCompatible(value))
            return std::nullopt;
        const QJsonDocument document = value.typeId() == QMetaType::QVariantList
                                           ? QJsonDocument(QJsonArray::fromVariantList(value.toList()))
                                           : QJsonDocument(QJsonObject::fromVariantMap(value.toMap()));
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    }
    default:
        return std::nullopt;
    }
}

std::optional<QList<SyncPreferencePush>> SyncedPreferences::collect() const
{
    const QString now = SyncTimestampFormatter::shared().string(Clock::shared().now());
    QList<SyncPreferencePush> entries;
    for (const Key& row : syncedKeys) {
        if (const auto value = encodeValue(QLatin1String(row.localKey)))
            entries.append({QLatin1String(row.syncKey), *value, now});
    }
    if (entries.isEmpty())
        return std::nullopt;
    return entries;
}

void SyncedPreferences::applyPulled(const QList<SyncPreferencePull>& preferences)
{
    for (const SyncPreferencePull& entry : preferences) {
        const Key* row = targetOfPulledKey(entry.key);
        if (!row)
            continue;
        const std::optional<QJsonValue> parsed = parsePulledValue(entry.value);
        if (!parsed || parsed->isNull())
            continue;
        if (const std::optional<QVariant> stored = row->storedValue(*parsed))
            m_defaults.set(QLatin1String(row->localKey), *stored);
    }
}

} // namespace vantu
