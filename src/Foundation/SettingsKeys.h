#pragma once

#include "Foundation/UserDefaults.h"

#include <QLatin1String>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <span>

// The one table of user settings: every key this application reads or writes in the user defaults,
// with its type and its default, and typed reads that fall back to that default. Code never spells
// a key itself; it reads and writes through these constants:
//
//     if (SettingsKeys::saveAudioRecording.value()) ...
//     SettingsKeys::selectedAudioDeviceUID.set(defaults, uid);
//
// "default" is what every reader gets when the key has no value at all: nothing stored and nothing
// registered (before the launch registers its defaults, or in tests). A key marked `atLaunch` is
// registered by the application at launch with the value given there; a registered value counts as
// a value, so after registration a reader sees it, and `hasStoredValue` still tells a value the user
// stored from a registered one. The table registers nothing itself: see `registeredDefaults`.
//
// Adding a key is one line in VANTU_SETTINGS_KEYS below.
namespace vantu::SettingsKeys {

// How a key takes part in the registration at launch.
template <typename T>
struct Registration {
    bool atLaunch = false;
    T value{};
};

template <typename T>
constexpr Registration<T> atLaunch(T value)
{
    return {true, value};
}

// "speechLanguage" is registered with the system's speech language, which the caller of
// `registeredDefaults` supplies (Foundation does not know the speech-language table).
inline constexpr Registration<const char*> atLaunchWithSystemSpeechLanguage{true, nullptr};

// What the table tells of each key, for walking it.
struct Description {
    const char* identifier; // the constant's name in SettingsKeys
    const char* name;       // the user-defaults key
    QMetaType::Type type;
    bool registeredAtLaunch;
};

// A Boolean. A value that is not a Boolean reads as the store's Boolean reading (numbers and
// "true"/"yes"/digits), except that a key whose default is true keeps reading true: a stray value of
// another type must not switch off what is on unless set.
struct Bool {
    const char* name;
    bool defaultValue = false;
    Registration<bool> registration{};

    QString key() const { return QLatin1String(name); }
    bool value() const;
    bool value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, bool value) const;
    Description description(const char* identifier) const;
};

// A 64-bit integer. A value below `minimum` reads as the default.
struct Integer {
    const char* name;
    qint64 defaultValue = 0;
    Registration<qint64> registration{};
    std::optional<qint64> minimum{};

    QString key() const { return QLatin1String(name); }
    qint64 value() const;
    qint64 value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, qint64 value) const;
    Description description(const char* identifier) const;
};

// A single-precision number (registered and stored as one, as the settings screen writes it).
struct Float {
    const char* name;
    float defaultValue = 0;
    Registration<float> registration{};

    QString key() const { return QLatin1String(name); }
    float value() const;
    float value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, float value) const;
    Description description(const char* identifier) const;
};

// A double-precision number.
struct Double {
    const char* name;
    double defaultValue = 0;
    Registration<double> registration{};

    QString key() const { return QLatin1String(name); }
    double value() const;
    double value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, double value) const;
    Description description(const char* identifier) const;
};

// A string (UTF-8 default; none when null). A stored number reads as its text form; any other type
// reads as no value.
struct String {
    const char* name;
    const char* defaultValue = nullptr;
    Registration<const char*> registration{};

    QString key() const { return QLatin1String(name); }
    // The value, else the default (an empty string when the key has no default).
    QString value() const;
    QString value(const UserDefaults& defaults) const;
    // The value, else the default, else nothing.
    std::optional<QString> optionalValue() const;
    std::optional<QString> optionalValue(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, const QString& value) const;
    Description description(const char* identifier) const;
};

// A dictionary; anything else (or nothing) reads as an empty one.
struct Dictionary {
    const char* name;

    QString key() const { return QLatin1String(name); }
    QVariantMap value() const;
    QVariantMap value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, const QVariantMap& value) const;
    Description description(const char* identifier) const;
};

// kind, constant, user-defaults key, default, registration, further fields of the kind
#define VANTU_SETTINGS_KEYS(KEY)                                                                          \
    /* registered at launch, in this order */                                                             \
    KEY(Bool, saveAudioRecording, "saveAudioRecording", true, atLaunch(true))                              \
    KEY(Integer, retentionDays, "retentionDays", 90, atLaunch<qint64>(90), 1)                              \
    KEY(String, speechLanguage, "speechLanguage", "zh-TW", atLaunchWithSystemSpeechLanguage)               \
    KEY(Bool, enableSoundEffects, "enableSoundEffects", false, atLaunch(true))                             \
    KEY(Float, soundEffectVolume, "soundEffectVolume", 0.0f, atLaunch(0.4f))                               \
    KEY(String, systemVolumeMode, "systemVolumeMode", "off", atLaunch("low"))                              \
    KEY(Bool, showInDock, "showInDock", false, atLaunch(false))                                            \
    KEY(Bool, screenContextEnabled, "screenContextEnabled", false, atLaunch(true))                         \
    KEY(Bool, alwaysListening, "alwaysListening", false, atLaunch(false))                                  \
    /* indicator, window, onboarding */                                                                   \
    KEY(Bool, showIndicatorMicLabel, "showIndicatorMicLabel", false)                                       \
    KEY(Bool, showIndicatorModeLabel, "showIndicatorModeLabel", true)                                      \
    KEY(String, appearanceMode, "appearanceMode", "系統")                                                  \
    KEY(Bool, onboardingCompleted, "onboardingCompleted", false)                                           \
    /* reported in the settings snapshot only */                                                          \
    KEY(String, llmProvider, "llmProvider", "gemini")                                                      \
    KEY(String, sttProvider, "sttProvider", "openai")                                                      \
    /* microphone choice; the identifier key is the legacy form of the UID key */                         \
    KEY(String, selectedAudioDeviceUID, "selectedAudioDeviceUID")                                          \
    KEY(String, selectedAudioDeviceName, "selectedAudioDeviceName")                                        \
    KEY(Integer, selectedAudioDeviceID, "selectedAudioDeviceID")                                           \
    /* screen text: how often each application had its screen read, and its name */                       \
    KEY(Dictionary, screenOCRAppUsageCount, "screenOCRAppUsageCount")                                      \
    KEY(Dictionary, screenOCRAppUsageNames, "screenOCRAppUsageNames")                                      \
    /* dictionary categories kept in the settings by earlier versions, and their move to the store */     \
    KEY(Dictionary, dictionaryCategoryIcons, "DictionaryCategoryIcons")                                    \
    KEY(Dictionary, dictionaryCategoryRenamedDefaults, "DictionaryCategoryRenamedDefaults")                \
    KEY(Bool, dictionaryCategoryMigrationCompleted, "DictionaryCategoryMigration.completed", false)        \
    /* keychain clean-ups, once per installation */                                                       \
    KEY(Bool, keychainMigratedV3, "KeychainMigratedV3", false)                                             \
    KEY(Bool, keychainACLFixedV1, "KeychainACLFixedV1", false)                                             \
    /* sign-in opened in the browser and not yet answered (seconds since the epoch) */                    \
    KEY(Double, pendingSignInAt, "AuthManager.pendingSignInAt", 0.0)

#define VANTU_SETTINGS_KEY_CONSTANT(Kind, identifier, ...) inline constexpr Kind identifier{__VA_ARGS__};
VANTU_SETTINGS_KEYS(VANTU_SETTINGS_KEY_CONSTANT)
#undef VANTU_SETTINGS_KEY_CONSTANT

// Every key of the table, in its order.
std::span<const Description> all();

// The values the application registers at launch (the keys marked `atLaunch`), with
// `systemSpeechLanguage` as the value of "speechLanguage". Registration is the caller's:
// `UserDefaults::registerDefaults(SettingsKeys::registeredDefaults(...))`.
QVariantMap registeredDefaults(const QString& systemSpeechLanguage);

} // namespace vantu::SettingsKeys
