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
// stored from a registered one. The two may differ: "enableSoundEffects" reads false until the
// launch registers true. The table registers nothing itself: see `registeredDefaults`.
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

// What every key has: its name in the user defaults.
struct Key {
    const char* name;

    QString key() const { return QLatin1String(name); }
    // A value stored or registered (false: readers get the default).
    bool hasValue(const UserDefaults& defaults) const { return defaults.object(key()).isValid(); }
    bool hasStoredValue(const UserDefaults& defaults) const { return defaults.hasStoredValue(key()); }
    void remove(UserDefaults& defaults) const { defaults.remove(key()); }
};

// A Boolean. A value that is not a Boolean reads as the store's Boolean reading (numbers and
// "true"/"yes"/digits), except that a key whose default is true keeps reading true: a stray value of
// another type must not switch off what is on unless set.
struct Bool : Key {
    bool defaultValue = false;
    Registration<bool> registration{};

    bool value() const { return value(UserDefaults::standard()); }
    bool value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, bool value) const;
    Description description(const char* identifier) const;
};

// A number of type T (qint64, float or double), stored and registered as that type. A value below
// `minimum` reads as the default.
template <typename T>
struct Number : Key {
    T defaultValue = 0;
    Registration<T> registration{};
    std::optional<T> minimum{};

    T value() const { return value(UserDefaults::standard()); }
    T value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, T value) const;
    Description description(const char* identifier) const;
};

using Integer = Number<qint64>;
using Float = Number<float>;
using Double = Number<double>;
extern template struct Number<qint64>;
extern template struct Number<float>;
extern template struct Number<double>;

// A string (UTF-8 default; none when null). A stored number reads as its text form; any other type
// reads as no value.
struct String : Key {
    const char* defaultValue = nullptr;
    Registration<const char*> registration{};

    // The value, else the default (an empty string when the key has no default).
    QString value() const { return value(UserDefaults::standard()); }
    QString value(const UserDefaults& defaults) const;
    // The value stored or registered, without the default.
    std::optional<QString> optionalValue() const { return optionalValue(UserDefaults::standard()); }
    std::optional<QString> optionalValue(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, const QString& value) const;
    Description description(const char* identifier) const;
};

// A dictionary; anything else (or nothing) reads as an empty one.
struct Dictionary : Key {
    QVariantMap value() const { return value(UserDefaults::standard()); }
    QVariantMap value(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, const QVariantMap& value) const;
    Description description(const char* identifier) const;
};

// Data (bytes); anything else (or nothing) is no value.
struct Data : Key {
    std::optional<QByteArray> optionalValue() const { return optionalValue(UserDefaults::standard()); }
    std::optional<QByteArray> optionalValue(const UserDefaults& defaults) const;
    void set(UserDefaults& defaults, const QByteArray& value) const;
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
    /* the onboarding page reached, so that an interrupted first run resumes there */                     \
    KEY(Integer, onboardingCurrentStep, "onboardingCurrentStep", 0)                                        \
    /* the main window's frame: "x y w h screen" */                                                       \
    KEY(String, mainWindowFrame, "NSWindow Frame MainWindow")                                              \
    /* the width of the dictionary's category sidebar, in pixels */                                       \
    KEY(Double, dictionarySidebarWidth, "dictionarySidebarWidth", 170.0)                                    \
    /* set just before an update is installed; the next launch takes it back and opens no window */      \
    KEY(Bool, updaterRelaunchInProgress, "updaterRelaunchInProgress", false)                               \
    /* set once the settings of the application's former name have been moved over */                 \
    KEY(Bool, userDefaultsMigratedFromLegacy, "UserDefaultsMigratedFromLegacy", false)                     \
    /* the global shortcut (JSON), and the form an older release kept under another key */                \
    KEY(Data, globalHotkeyShortcut, "globalHotkeyShortcut")                                                \
    KEY(String, legacyToggleRecordingShortcut, "KeyboardShortcuts_toggleRecording")                        \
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
    KEY(Double, pendingSignInAt, "AuthManager.pendingSignInAt", 0.0)                                        \
    KEY(String, pendingSignInState, "AuthManager.pendingSignInState")                                      \
    /* sync: the server time of the last pull, the first full push, the change marks not yet pushed */    \
    KEY(String, syncLastSyncTime, "SyncManager.lastSyncTime")                                              \
    KEY(Bool, syncHasCompletedInitialPush, "SyncManager.hasCompletedInitialPush", false)                   \
    KEY(Dictionary, syncPendingMarks, "SyncManager.pendingMarks")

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
