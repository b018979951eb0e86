// The "X-App-Settings" text: its fourteen keys, fallbacks, the renamed provider key, and the rebuild
// on every settings write.
#include "Foundation/UserDefaults.h"
#include "Service/AppSettingsSnapshot.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QJsonObject decode(const QString& header)
{
    const QByteArray raw = QByteArray::fromBase64(header.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_FALSE(raw.isEmpty());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(raw, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_TRUE(document.isObject());
    return document.object();
}

const QJsonObject kFallbacks{
    {"screenContextEnabled", false}, {"alwaysListening", false},       {"showIndicatorMicLabel", false},
    {"showIndicatorModeLabel", true}, {"enableSoundEffects", false},   {"saveAudioRecording", true},
    {"showInDock", false},           {"speechLanguage", "zh-TW"},      {"appearanceMode", "system"},
    {"polishProvider", "gemini"},    {"sttProvider", "openai"},        {"systemVolumeMode", "off"},
    {"retentionDays", 90},           {"onboardingCompleted", false},
};

class AppSettingsSnapshotTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(AppSettingsSnapshotTest, NothingStoredGivesTheFallbacks)
{
    const QString header = AppSettingsSnapshot::build(defaults);
    EXPECT_FALSE(header.contains(QLatin1Char('\n')));
    EXPECT_EQ(decode(header), kFallbacks);
    // Compact JSON: no whitespace between tokens.
    EXPECT_FALSE(QByteArray::fromBase64(header.toLatin1()).contains(' '));
}

TEST_F(AppSettingsSnapshotTest, RegisteredLaunchDefaultsCountAsValues)
{
    defaults.registerDefaults({{"enableSoundEffects", true}, {"screenContextEnabled", true},
                               {"soundEffectVolume", 0.4}, {"systemVolumeMode", "low"},
                               {"alwaysListening", false}, {"retentionDays", 90}, {"speechLanguage", "ja-JP"}});
    QJsonObject expected = kFallbacks;
    expected["enableSoundEffects"] = true;
    expected["screenContextEnabled"] = true;
    expected["systemVolumeMode"] = "low";
    expected["speechLanguage"] = "ja-JP";
    EXPECT_EQ(decode(AppSettingsSnapshot::build(defaults)), expected);
}

TEST_F(AppSettingsSnapshotTest, StoredValuesAndTheirReadings)
{
    const struct {
        const char* key;
        QVariant stored;
        const char* jsonKey;
        QJsonValue expected;
    } cases[] = {
        {"retentionDays", 0, "retentionDays", 90},
        {"retentionDays", -5, "retentionDays", 90},
        {"retentionDays", 30, "retentionDays", 30},
        {"llmProvider", "openai", "polishProvider", "openai"},
        {"showIndicatorModeLabel", false, "showIndicatorModeLabel", false},
        {"showIndicatorModeLabel", "no", "showIndicatorModeLabel", true},
        {"saveAudioRecording", false, "saveAudioRecording", false},
        {"saveAudioRecording", 0, "saveAudioRecording", true},
        {"speechLanguage", 42, "speechLanguage", "42"},
        {"appearanceMode", QVariantList{1}, "appearanceMode", "system"},
        {"sttProvider", "groq", "sttProvider", "groq"},
        {"showInDock", true, "showInDock", true},
        {"onboardingCompleted", true, "onboardingCompleted", true},
    };
    for (const auto& c : cases) {
        UserDefaults fresh(dir.filePath(QStringLiteral("case-%1.json").arg(QString::fromUtf8(c.key))));
        fresh.set(QString::fromUtf8(c.key), c.stored);
        const QJsonObject object = decode(AppSettingsSnapshot::build(fresh));
        EXPECT_EQ(object.keys(), kFallbacks.keys()) << c.key;
        EXPECT_EQ(object.value(QString::fromUtf8(c.jsonKey)), c.expected) << c.key << " = " << c.stored.toString().toStdString();
    }
}

TEST(AppSettingsSnapshotObserving, EveryWriteRebuildsOnceObserving)
{
    UserDefaults& standard = UserDefaults::standard();
    standard.setInteger(QStringLiteral("retentionDays"), 60);
    EXPECT_EQ(decode(AppSettingsSnapshot::headerValue())["retentionDays"], 60);

    // Before observing starts, the value stays as first computed.
    standard.setInteger(QStringLiteral("retentionDays"), 30);
    EXPECT_EQ(decode(AppSettingsSnapshot::headerValue())["retentionDays"], 60);

    AppSettingsSnapshot::startObserving();
    AppSettingsSnapshot::startObserving();
    // A key the snapshot does not contain still rebuilds it.
    standard.setString(QStringLiteral("someUnrelatedSetting"), QStringLiteral("x"));
    EXPECT_EQ(decode(AppSettingsSnapshot::headerValue())["retentionDays"], 30);

    standard.setString(QStringLiteral("llmProvider"), QStringLiteral("openai"));
    EXPECT_EQ(decode(AppSettingsSnapshot::headerValue())["polishProvider"], "openai");
}

} // namespace
