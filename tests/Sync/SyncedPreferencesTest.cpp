// The synced settings: their JSON text in a push, and pulled entries written back into the user
// defaults (which keys apply, which values are taken).
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/TestSupport.h"
#include "Sync/SyncManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

const QString speechLanguage = QStringLiteral("speechLanguage");

class SyncedPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    ScopedTestClock m_clock{QDateTime(QDate(2026, 2, 10), QTime(14, 0, 0, 250), QTimeZone::utc())};
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.json"))};
    FakeSecretStore m_secrets;
    KeychainManager m_keychain{m_secrets, QStringLiteral("ai.vantu.keychain")};
    VantuAPIClient m_client{m_keychain};
    AuthManager m_auth{m_keychain, m_defaults};
    SyncManager m_manager{m_client, m_auth, m_defaults};
};

TEST_F(SyncedPreferencesTest, TheSpeechLanguageIsPushedAsAJSONStringLiteralStampedNow)
{
    EXPECT_EQ(m_manager.collectPreferences(), std::nullopt) << "no value, no entry";

    m_defaults.registerDefaults({{speechLanguage, QStringLiteral("ja")}});
    auto entries = m_manager.collectPreferences();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1);
    EXPECT_EQ(entries->first().key, speechLanguage);
    EXPECT_EQ(entries->first().value, QStringLiteral("\"ja\"")) << "a registered default counts as a value";
    EXPECT_EQ(entries->first().updatedAt, QStringLiteral("2026-02-10T14:00:00.250Z"));

    m_defaults.set(speechLanguage, QStringLiteral("zh-TW"));
    entries = m_manager.collectPreferences();
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->first().value, QStringLiteral("\"zh-TW\""));
    EXPECT_EQ(entries->first().value.size(), 7);

    m_defaults.set(speechLanguage, QByteArray("zh-TW"));
    EXPECT_EQ(m_manager.collectPreferences(), std::nullopt) << "raw data has no JSON form";
}

TEST_F(SyncedPreferencesTest, AValueIsEncodedByItsTypeOrNotAtAll)
{
    struct Case {
        const char* name;
        QVariant value;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"a plain string", QStringLiteral("en-US"), QStringLiteral("\"en-US\"")},
        {"a string that needs escapes", QStringLiteral("a\"b\\c\nd"), QStringLiteral("\"a\\\"b\\\\c\\nd\"")},
        {"a string beyond ASCII", QStringLiteral("繁體"), QStringLiteral("\"繁體\"")},
        {"true", true, QStringLiteral("1")},
        {"false", false, QStringLiteral("0")},
        {"an integer", QVariant::fromValue<qint64>(-42), QStringLiteral("-42")},
        {"a double", 0.5, QStringLiteral("0.5")},
        {"a float", QVariant::fromValue<float>(0.4f), QStringLiteral("0.4")},
        {"a large double", 1e300, QStringLiteral("1e+300")},
        {"an array", QVariantList{1, QStringLiteral("a"), true}, QStringLiteral("[1,\"a\",true]")},
        {"a dictionary", QVariantMap{{QStringLiteral("k"), QVariantList{}}}, QStringLiteral("{\"k\":[]}")},
        {"raw data", QByteArray("x"), std::nullopt},
        {"an array holding raw data", QVariantList{1, QByteArray("x")}, std::nullopt},
        {"a dictionary holding raw data", QVariantMap{{QStringLiteral("k"), QVariantList{QByteArray("x")}}},
         std::nullopt},
        {"no value", QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_defaults.set(QStringLiteral("someKey"), c.value);
        EXPECT_EQ(m_manager.encodePreferenceValue(QStringLiteral("someKey")), c.expected);
    }
}

TEST_F(SyncedPreferencesTest, APulledEntryAppliesOnlyUnderItsOwnKeyWithALanguageCode)
{
    struct Case {
        QString key;
        QString value;
        bool applies;
    };
    const QString longest = QStringLiteral("\"ab-") + QString(32, QLatin1Char('c')) + QLatin1Char('"');
    const QString tooLong = QStringLiteral("\"ab-") + QString(33, QLatin1Char('c')) + QLatin1Char('"');
    const Case cases[] = {
        // keys
        {speechLanguage, QStringLiteral("\"ja\""), true},
        {QStringLiteral("speechLanguage:macos"), QStringLiteral("\"ko\""), true},
        {QStringLiteral("::speechLanguage:macos"), QStringLiteral("\"en-GB\""), true},
        {QStringLiteral(":speechLanguage"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("speechLanguage:ios"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("speechLanguage:windows"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("speechLanguage:MACOS"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("speechLanguage:"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("speechLanguage::macos"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("speechLanguage:macos:"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("speechLanguage:macos:x"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("SpeechLanguage"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("retentionDays"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("retentionDays:macos"), QStringLiteral("\"fr\""), false},
        {QStringLiteral("::"), QStringLiteral("\"fr\""), false},
        {QString(), QStringLiteral("\"fr\""), false},
        // values
        {speechLanguage, QStringLiteral(" \"es-419\" "), true},
        {speechLanguage, QStringLiteral("\"zh-Hant-TW\""), true},
        {speechLanguage, longest, true},
        {speechLanguage, tooLong, false},
        {speechLanguage, QStringLiteral("de"), false},           // not JSON
        {speechLanguage, QString(), false},
        {speechLanguage, QStringLiteral("null"), false},
        {speechLanguage, QStringLiteral("5"), false},
        {speechLanguage, QStringLiteral("true"), false},
        {speechLanguage, QStringLiteral("\"de\",\"it\""), false}, // two values
        {speechLanguage, QStringLiteral("\"de\"]"), false},
        {speechLanguage, QStringLiteral("[\"de\"]"), false},
        {speechLanguage, QStringLiteral("{\"de\":1}"), false},
        {speechLanguage, QStringLiteral("\"\""), false},
        {speechLanguage, QStringLiteral("\"419\""), false},
        {speechLanguage, QStringLiteral("\"en_US\""), false},
        {speechLanguage, QStringLiteral("\"en-\""), false},
        {speechLanguage, QStringLiteral("\"-en\""), false},
        {speechLanguage, QStringLiteral("\"en--US\""), false},
        {speechLanguage, QStringLiteral("\"../../x\""), false},
        {speechLanguage, QStringLiteral("\"de\\u0000\""), false},
        {speechLanguage, QStringLiteral("\"de US\""), false},
        {speechLanguage, QStringLiteral("\"日本\""), false},
    };

    // One entry at a time: an entry that applies stores its value and tells the readers.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + QLatin1Char('=') + c.value).toStdString());
        m_defaults.set(speechLanguage, QStringLiteral("zh-TW"));
        QSignalSpy changed(&m_defaults, &UserDefaults::changed);
        m_manager.applyPulledPreferences({{c.key, c.value, QStringLiteral("2000-01-01T00:00:00.000Z")}});
        const QString expected =
            c.applies ? QJsonDocument::fromJson(("[" + c.value + "]").toUtf8()).array().first().toString()
                      : QStringLiteral("zh-TW");
        EXPECT_EQ(m_defaults.stringForKey(speechLanguage), expected);
        EXPECT_EQ(changed.count(), c.applies ? 1 : 0);
        if (c.applies && !changed.isEmpty()) {
            EXPECT_EQ(changed.first().first().toString(), speechLanguage);
        }
    }

    // All in one pull: the entries that do not apply stop nothing, and the last one that applies wins.
    m_defaults.set(speechLanguage, QStringLiteral("zh-TW"));
    QList<SyncPreferencePull> all;
    for (const Case& c : cases)
        all.append({c.key, c.value, QString()});
    m_manager.applyPulledPreferences(all);
    EXPECT_EQ(m_defaults.stringForKey(speechLanguage), longest.mid(1, longest.size() - 2));
}

TEST_F(SyncedPreferencesTest, AValuePushedFromOneMachineIsTakenOnAnother)
{
    m_defaults.set(speechLanguage, QStringLiteral("pt-BR"));
    const auto pushed = m_manager.collectPreferences();
    ASSERT_TRUE(pushed);

    QTemporaryDir otherDir;
    UserDefaults other(otherDir.filePath(QStringLiteral("settings.json")));
    SyncManager otherManager(m_client, m_auth, other);
    QList<SyncPreferencePull> pulled;
    for (const SyncPreferencePush& entry : *pushed)
        pulled.append({entry.key + QStringLiteral(":macos"), entry.value, entry.updatedAt});
    otherManager.applyPulledPreferences(pulled);
    EXPECT_EQ(other.stringForKey(speechLanguage), QStringLiteral("pt-BR"));
}

} // namespace
