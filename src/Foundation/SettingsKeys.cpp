#include "Foundation/SettingsKeys.h"

#include <type_traits>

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

template <typename T>
T Number<T>::value(const UserDefaults& defaults) const
{
    if (!hasValue(defaults))
        return defaultValue;
    T stored{};
    if constexpr (std::is_same_v<T, qint64>)
        stored = defaults.integerForKey(key());
    else if constexpr (std::is_same_v<T, float>)
        stored = defaults.floatForKey(key());
    else
        stored = defaults.doubleForKey(key());
    if (minimum && stored < *minimum)
        return defaultValue;
    return stored;
}

template <typename T>
void Number<T>::set(UserDefaults& defaults, T value) const
{
    defaults.set(key(), QVariant::fromValue<T>(value));
}

template <typename T>
Description Number<T>::description(const char* identifier) const
{
    return {identifier, name, QMetaType::Type(QMetaType::fromType<T>().id()), registration.atLaunch};
}

template struct Number<qint64>;
template struct Number<float>;
template struct Number<double>;

QString String::value(const UserDefaults& defaults) const
{
    if (std::optional<QString> stored = optionalValue(defaults))
        return *stored;
    return defaultValue ? text(defaultValue) : QString();
}

std::optional<QString> String::optionalValue(const UserDefaults& defaults) const
{
    return stringReading(defaults.object(key()));
}

void String::set(UserDefaults& defaults, const QString& value) const
{
    defaults.setString(key(), value);
}

Description String::description(const char* identifier) const
{
    return {identifier, name, QMetaType::QString, registration.atLaunch};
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

std::optional<QByteArray> Data::optionalValue(const UserDefaults& defaults) const
{
    return defaults.dataForKey(key());
}

void Data::set(UserDefaults& defaults, const QByteArray& value) const
{
    defaults.setData(key(), value);
}

Description Data::description(const char* identifier) const
{
    return {identifier, name, QMetaType::QByteArray, false};
}

std::span<const Description> all()
{
#define VANTU_SETTINGS_KEY_DESCRIPTION(Kind, identifier, ...) identifier.description(#identifier),
    static const Description table[] = {VANTU_SETTINGS_KEYS(VANTU_SETTINGS_KEY_DESCRIPTION)};
#undef VANTU_SETTINGS_KEY_DESCRIPTION
    return table;
}

namespace {

template <typename T>
void addRegistration(QVariantMap& map, const Number<T>& key, const QString&)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), QVariant::fromValue<T>(key.registration.value));
}

void addRegistration(QVariantMap& map, const Bool& key, const QString&)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), key.registration.value);
}

// A string registered without a value of its own takes the system's speech language.
void addRegistration(QVariantMap& map, const String& key, const QString& systemSpeechLanguage)
{
    if (key.registration.atLaunch)
        map.insert(key.key(), key.registration.value ? text(key.registration.value) : systemSpeechLanguage);
}

void addRegistration(QVariantMap&, const Dictionary&, const QString&) {}
void addRegistration(QVariantMap&, const Data&, const QString&) {}

} // namespace

QVariantMap registeredDefaults(const QString& systemSpeechLanguage)
{
    QVariantMap map;
#define VANTU_SETTINGS_KEY_REGISTRATION(Kind, identifier, ...) addRegistration(map, identifier, systemSpeechLanguage);
    VANTU_SETTINGS_KEYS(VANTU_SETTINGS_KEY_REGISTRATION)
#undef VANTU_SETTINGS_KEY_REGISTRATION
    return map;
}

} // namespace vantu::SettingsKeys
