#include "Foundation/SettingsKeys.h"

namespace vantu::SettingsKeys {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A string, or a number in its text form; anything else (or nothing) is no value.
std::optional<QString> stringReading(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::number(value.toDouble());
    default:
        return std::nullopt;
    }
}

} // namespace

bool Bool::value() const
{
    return value(UserDefaults::standard());
}

bool Bool::value(const UserDefaults& defaults) const
{
    const QVariant stored = defaults.object(key());
    if (!stored.isValid())
        return defaultValue;
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    return defaultValue || defaults.boolForKey(key());
}

void Bool::set(UserDefaults& defaults, bool value) const
{
    defaults.setBool(key(), value);
}

Description Bool::description(const char* identifier) const
{
    return {identifier, name, QMetaType::Bool, registration.atLaunch};
}

qint64 Integer::value() const
{
    return value(UserDefaults::standard());
}

qint64 Integer::value(const UserDefaults& defaults) const
{
    if (!defaults.object(key()).isValid())
        return defaultValue;
    const qint64 stored = defaults.integerForKey(key());
    if (minimum && stored < *minimum)
        return defaultValue;
    return stored;
}

void Integer::set(UserDefaults& defaults, qint64 value) const
{
    defaults.setInteger(key(), value);
}

Description Integer::description(const char* identifier) const
{
    return {identifier, name, QMetaType::LongLong, registration.atLaunch};
}

float Float::value() const
{
    return value(UserDefaults::standard());
}

float Float::value(const UserDefaults& defaults) const
{
    if (!defaults.object(key()).isValid())
        return defaultValue;
    return defaults.floatForKey(key());
}

void Float::set(UserDefaults& defaults, float value) const
{
    defaults.setFloat(key(), value);
}

Description Float::description(const char* identifier) const
{
    return {identifier, name, QMetaType::Float, registration.atLaunch};
}

double Double::value() const
{
    return value(UserDefaults::standard());
}

double Double::value(const UserDefaults& defaults) const
{
    if (!defaults.object(key()).isValid())
        return defaultValue;
    return defaults.doubleForKey(key());
}

void Double::set(UserDefaults& defaults, double value) const
{
    defaults.setDouble(key(), value);
}

Description Double::description(const char* identifier) const
{
    return {identifier, name, QMetaType::Double, registration.atLaunch};
}

QString String::value() const
{
    return value(UserDefaults::standard());
}

QString String::value(const UserDefaults& defaults) const
{
    return optionalValue(defaults).value_or(QString());
}

std::optional<QString> String::optionalValue() const
{
    return optionalValue(UserDefaults::standard());
}

std::optional<QString> String::optionalValue(const UserDefaults& defaults) const
{
    if (std::optional<QString> stored = stringReading(defaults.object(key())))
        return stored;
    if (defaultValue)
        return text(defaultValue);
    return std::nullopt;
}

void String::set(UserDefaults& defaults, const QString& value) const
{
    defaults.setString(key(), value);
}

Description String::description(const char* identifier) const
{
    return {identifier, name, QMetaType::QString, registration.atLaunch};
}

QVariantMap Dictionary::value() const
{
    return value(UserDefaults::standard());
}

QVariantMap Dictionary::value(const UserDefaults& defaults) const
{
    return defaults.dictionaryForKey(key()).value_or(QVariantMap());
}

void Dictionary::set(UserDefaults& defaults, const QVariantMap& value) const
{
    defaults.set(key(), value);
}

Description Dictionary::description(const char* identifier) const
{
    return {identifier, name, QMetaType::QVariantMap, false};
}

std::span<const Description> all()
{
#define VANTU_SETTINGS_KEY_DESCRIPTION(Kind, identifier, ...) identifier.description(#identifier),
    static const Description table[] = {VANTU_SETTINGS_KEYS(VANTU_SETTINGS_KEY_DESCRIPTION)};
#undef VANTU_SETTINGS_KEY_DESCRIPTION
    return table;
}

namespace {

void addRegistration(QVariantMap& map, const Bool& key)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), key.registration.value);
}

void addRegistration(QVariantMap& map, const Integer& key)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), QVariant::fromValue<qint64>(key.registration.value));
}

void addRegistration(QVariantMap& map, const Float& key)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), QVariant::fromValue<float>(key.registration.value));
}

void addRegistration(QVariantMap& map, const Double& key)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), key.registration.value);
}

void addRegistration(QVariantMap& map, const String& key, const QString& systemSpeechLanguage)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), key.registration.value ? text(key.registration.value) : systemSpeechLanguage);
}

void addRegistration(QVariantMap&, const Dictionary&) {}

} // namespace

QVariantMap registeredDefaults(const QString& systemSpeechLanguage)
{
    QVariantMap map;
    // Only a string key can take the supplied language; the other kinds ignore it.
    const auto add = [&](const auto& key) {
        if constexpr (std::is_same_v<std::decay_t<decltype(key)>, String>)
            addRegistration(map, key, systemSpeechLanguage);
        else
            addRegistration(map, key);
    };
#define VANTU_SETTINGS_KEY_REGISTRATION(Kind, identifier, ...) add(identifier);
    VANTU_SETTINGS_KEYS(VANTU_SETTINGS_KEY_REGISTRATION)
#undef VANTU_SETTINGS_KEY_REGISTRATION
    return map;
}

} // namespace vantu::SettingsKeys
