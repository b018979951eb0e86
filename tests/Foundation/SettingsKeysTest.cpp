#include "Foundation/SettingsKeys.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using vantu::UserDefaults;
namespace SettingsKeys = vantu::SettingsKeys;

namespace {

class SettingsKeysTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("settings.json"))};
};

// One reading of a key: what is stored (invalid: nothing), and what the typed read answers.
struct Reading {
    const char* what;
    QString key;
    QVariant stored;
    QVariant expected;
    std::function<QVariant(const UserDefaults&)> read;
};

template <typename Key>
std::function<QVariant(const UserDefaults&)> reader(const Key& key)
{
    return [&key](const UserDefaults& defaults) { return QVariant::fromValue(key.value(defaults)); };
}

QVariant integer(qint64 value)
{
    return QVariant::fromValue<qint64>(value);
}

std::vector<Reading> readings()
{
    using namespace SettingsKeys;
    const auto optionalString = [](const String& key) {
        return [&key](const UserDefaults& defaults) {
            const std::optional<QString> value = key.optionalValue(defaults);
            return value ? QVariant(*value) : QVariant();
        };
    };
    return {
        // Booleans: absent gives the default; a key that defaults to true stays true under a stray
        // value of another type, one that defaults to false converts it as the store does.
        {"absent, default true", saveAudioRecording.key(), {}, true, reader(saveAudioRecording)},
        {"stored false", saveAudioRecording.key(), false, false, reader(saveAudioRecording)},
        {"string \"0\" on a key defaulting to true", showIndicatorModeLabel.key(), QStringLiteral("0"), true, reader(showIndicatorModeLabel)},
        {"number 0 on a key defaulting to true", saveAudioRecording.key(), integer(0), true, reader(saveAudioRecording)},
        {"absent, default false", alwaysListening.key(), {}, false, reader(alwaysListening)},
        {"number 1 on a key defaulting to false", alwaysListening.key(), integer(1), true, reader(alwaysListening)},
        {"string \"yes\" on a key defaulting to false", showIndicatorMicLabel.key(), QStringLiteral("yes"), true, reader(showIndicatorMicLabel)},
        {"a list on a key defaulting to false", onboardingCompleted.key(), QVariantList{1}, false, reader(onboardingCompleted)},
        // Integers: below the minimum (and anything unreadable) gives the default.
        {"absent retention", retentionDays.key(), {}, integer(90), reader(retentionDays)},
        {"retention 30", retentionDays.key(), integer(30), integer(30), reader(retentionDays)},
        {"retention 0", retentionDays.key(), integer(0), integer(90), reader(retentionDays)},
        {"retention -5", retentionDays.key(), integer(-5), integer(90), reader(retentionDays)},
        {"retention as text", retentionDays.key(), QStringLiteral("60"), integer(60), reader(retentionDays)},
        {"retention unreadable text", retentionDays.key(), QStringLiteral("many"), integer(90), reader(retentionDays)},
        {"legacy device 0 (no minimum)", selectedAudioDeviceID.key(), integer(0), integer(0), reader(selectedAudioDeviceID)},
        // Numbers.
        {"volume absent", soundEffectVolume.key(), {}, 0.0f, reader(soundEffectVolume)},
        {"volume stored", soundEffectVolume.key(), 0.25f, 0.25f, reader(soundEffectVolume)},
        {"pending sign-in absent", pendingSignInAt.key(), {}, 0.0, reader(pendingSignInAt)},
        {"pending sign-in stored", pendingSignInAt.key(), 1700000000.5, 1700000000.5, reader(pendingSignInAt)},
        // Strings: a number reads as its text, any other type as no value.
        {"language absent", speechLanguage.key(), {}, QStringLiteral("zh-TW"), reader(speechLanguage)},
        {"language stored", speechLanguage.key(), QStringLiteral("ja-JP"), QStringLiteral("ja-JP"), reader(speechLanguage)},
        {"language empty", speechLanguage.key(), QString(), QString(), reader(speechLanguage)},
        {"provider as a number", llmProvider.key(), integer(5), QStringLiteral("5"), reader(llmProvider)},
        {"provider as a list", llmProvider.key(), QVariantList{QStringLiteral("x")}, QStringLiteral("gemini"), reader(llmProvider)},
        {"appearance absent", appearanceMode.key(), {}, QStringLiteral("系統"), reader(appearanceMode)},
        {"appearance without its default", appearanceMode.key(), {}, QVariant(), optionalString(appearanceMode)},
        {"device without a default", selectedAudioDeviceUID.key(), {}, QString(), reader(selectedAudioDeviceUID)},
        {"device, no value", selectedAudioDeviceUID.key(), {}, QVariant(), optionalString(selectedAudioDeviceUID)},
        {"device stored", selectedAudioDeviceUID.key(), QStringLiteral("alsa_input.usb"), QStringLiteral("alsa_input.usb"), optionalString(selectedAudioDeviceUID)},
        // Dictionaries.
        {"usage absent", screenOCRAppUsageCount.key(), {}, QVariantMap(), reader(screenOCRAppUsageCount)},
        {"usage as a string", screenOCRAppUsageCount.key(), QStringLiteral("x"), QVariantMap(), reader(screenOCRAppUsageCount)},
        {"usage stored", screenOCRAppUsageCount.key(), QVariantMap{{QStringLiteral("org.app"), integer(2)}},
         QVariantMap{{QStringLiteral("org.app"), integer(2)}}, reader(screenOCRAppUsageCount)},
    };
}

} // namespace

TEST_F(SettingsKeysTest, TypedReadsFallBackToTheTableDefault)
{
    for (const Reading& reading : readings()) {
        SCOPED_TRACE(reading.what);
        defaults.set(reading.key, reading.stored);
        EXPECT_EQ(reading.read(defaults), reading.expected);
    }
}

TEST_F(SettingsKeysTest, TypedWritesKeepTheirTypeAndRemoveLeavesTheDefault)
{
    SettingsKeys::soundEffectVolume.set(defaults, 0.4f);
    EXPECT_EQ(defaults.object(SettingsKeys::soundEffectVolume.key()).typeId(), QMetaType::Float);
    SettingsKeys::retentionDays.set(defaults, 30);
    EXPECT_EQ(defaults.object(SettingsKeys::retentionDays.key()).typeId(), QMetaType::LongLong);
    SettingsKeys::saveAudioRecording.set(defaults, false);
    EXPECT_FALSE(SettingsKeys::saveAudioRecording.value(defaults));
    EXPECT_TRUE(SettingsKeys::saveAudioRecording.hasStoredValue(defaults));

    SettingsKeys::saveAudioRecording.remove(defaults);
    EXPECT_FALSE(SettingsKeys::saveAudioRecording.hasValue(defaults));
    EXPECT_TRUE(SettingsKeys::saveAudioRecording.value(defaults));
}

TEST_F(SettingsKeysTest, RegisteredDefaultsAreTheNineLaunchValuesWithTheSuppliedLanguage)
{
    const QVariantMap registered = SettingsKeys::registeredDefaults(QStringLiteral("ko-KR"));
    const QVariantMap expected{
        {QStringLiteral("saveAudioRecording"), true},
        {QStringLiteral("retentionDays"), integer(90)},
        {QStringLiteral("speechLanguage"), QStringLiteral("ko-KR")},
        {QStringLiteral("enableSoundEffects"), true},
        {QStringLiteral("soundEffectVolume"), QVariant::fromValue<float>(0.4f)},
        {QStringLiteral("systemVolumeMode"), QStringLiteral("low")},
        {QStringLiteral("showInDock"), false},
        {QStringLiteral("screenContextEnabled"), true},
        {QStringLiteral("alwaysListening"), false},
    };
    EXPECT_EQ(registered, expected);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(registered.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();

    QStringList marked;
    for (const SettingsKeys::Description& entry : SettingsKeys::all()) {
        if (entry.registeredAtLaunch)
            marked.append(QLatin1String(entry.name));
    }
    const QStringList launchOrder{QStringLiteral("saveAudioRecording"), QStringLiteral("retentionDays"),
                                  QStringLiteral("speechLanguage"),     QStringLiteral("enableSoundEffects"),
                                  QStringLiteral("soundEffectVolume"),  QStringLiteral("systemVolumeMode"),
                                  QStringLiteral("showInDock"),         QStringLiteral("screenContextEnabled"),
                                  QStringLiteral("alwaysListening")};
    EXPECT_EQ(marked, launchOrder);
}

TEST_F(SettingsKeysTest, RegisteredValuesAreReadButNotStored)
{
    defaults.registerDefaults(SettingsKeys::registeredDefaults(QStringLiteral("ja-JP")));
    SettingsKeys::systemVolumeMode.set(defaults, QStringLiteral("mute"));

    EXPECT_TRUE(SettingsKeys::enableSoundEffects.value(defaults)); // default false, registered true
    EXPECT_TRUE(SettingsKeys::screenContextEnabled.value(defaults));
    EXPECT_EQ(SettingsKeys::speechLanguage.value(defaults), QStringLiteral("ja-JP"));
    EXPECT_FLOAT_EQ(SettingsKeys::soundEffectVolume.value(defaults), 0.4f);
    EXPECT_EQ(SettingsKeys::systemVolumeMode.value(defaults), QStringLiteral("mute"));

    EXPECT_TRUE(SettingsKeys::enableSoundEffects.hasValue(defaults));
    EXPECT_FALSE(SettingsKeys::enableSoundEffects.hasStoredValue(defaults));
    EXPECT_TRUE(SettingsKeys::systemVolumeMode.hasStoredValue(defaults));
    EXPECT_EQ(defaults.storedValues().keys(), QStringList{QStringLiteral("systemVolumeMode")});
}
