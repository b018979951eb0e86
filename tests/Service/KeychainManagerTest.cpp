// The keychain store over the in-memory secret store: accounts, service names, UTF-8, failed
// writes, the one-time migrations, the reserved accounts, and the values kept in memory.
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/KeychainError.h"
#include "Service/KeychainManager.h"

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantu;
using Key = KeychainManager::Key;

namespace {

const QString kService = QStringLiteral("ai.vantu.keychain");

const QStringList kReservedAccounts = {QStringLiteral("openai-api-key"), QStringLiteral("gemini-api-key"),
                                       QStringLiteral("grok-api-key"), QStringLiteral("groq-api-key")};

class KeychainManagerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("settings.json"))};
    FakeSecretStore store;
    KeychainManager keychain{store, kService};

    void seedReserved()
    {
        for (const QString& account : kReservedAccounts)
            store.seed(kService, account, "reserved-" + account.toUtf8());
    }

    void expectReservedUntouched()
    {
        for (const QString& account : kReservedAccounts) {
            EXPECT_EQ(store.value(kService, account), QByteArray("reserved-" + account.toUtf8())) << account.toStdString();
            for (const QString& call : store.calls()) {
                // Listing the service's accounts names no item; every other call names one.
                if (!call.startsWith(QLatin1String("accounts "))) {
                    EXPECT_FALSE(call.endsWith(QLatin1Char('/') + account)) << call.toStdString();
                }
            }
        }
    }
};

TEST(KeychainManagerNames, ServiceNameFollowsTheLastSuffixOfTheBundleIdentifier)
{
    const struct {
        const char* bundle;
        const char* service;
    } cases[] = {
        {"ai.vantu.app", "ai.vantu.keychain"},
        {"ai.vantu.app.dev", "ai.vantu.keychain.dev"},
        {"ai.vantu.app.beta", "ai.vantu.keychain.beta"},
        {"ai.vantu.app.beta.dev", "ai.vantu.keychain.dev"},
        {"ai.vantu.app.dev.beta", "ai.vantu.keychain.beta"},
        {"ai.vantu.app.Dev", "ai.vantu.keychain"},
        {"ai.vantu.app.devtools", "ai.vantu.keychain"},
        {"", "ai.vantu.keychain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeychainManager::serviceName(QString::fromUtf8(c.bundle)), QString::fromUtf8(c.service)) << c.bundle;
}

TEST(KeychainManagerNames, AccountsAreTheFixedStrings)
{
    EXPECT_EQ(KeychainManager::account(Key::openaiAPIKey), "openai-api-key");
    EXPECT_EQ(KeychainManager::account(Key::geminiAPIKey), "gemini-api-key");
    EXPECT_EQ(KeychainManager::account(Key::grokAPIKey), "grok-api-key");
    EXPECT_EQ(KeychainManager::account(Key::groqAPIKey), "groq-api-key");
    EXPECT_EQ(KeychainManager::account(Key::jwtToken), "jwt-token");
    EXPECT_EQ(KeychainManager::account(Key::userEmail), "user-email");
    EXPECT_EQ(KeychainManager::account(Key::userName), "user-name");
    EXPECT_EQ(KeychainManager::account(Key::userImage), "user-image");
}

TEST_F(KeychainManagerTest, SaveLoadAndRemoveRoundTripAsUtf8)
{
    const QString name = QStringLiteral("王小明 😀");
    keychain.save(QStringLiteral("token-1"), Key::jwtToken);
    keychain.save(name, Key::userName);
    keychain.save(QString(), Key::userImage);

    EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("token-1"));
    EXPECT_EQ(keychain.load(Key::userName), name);
    EXPECT_EQ(store.value(kService, QStringLiteral("user-name")), name.toUtf8());
    // An empty value is an item, not the absence of one.
    EXPECT_EQ(keychain.load(Key::userImage), QString());
    EXPECT_EQ(keychain.load(Key::userEmail), std::nullopt);

    keychain.remove(Key::jwtToken);
    EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
    EXPECT_EQ(keychain.load(Key::userName), name);
}

TEST_F(KeychainManagerTest, BytesThatAreNotUtf8LoadAsNothing)
{
    store.seed(kService, QStringLiteral("jwt-token"), QByteArray("\xff\xfe token", 8));
    EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
}

TEST_F(KeychainManagerTest, AFailedWriteKeepsThePreviousToken)
{
    keychain.save(QStringLiteral("old-token"), Key::jwtToken);
    store.failWrites(SecretStore::denied);
    try {
        keychain.save(QStringLiteral("new-token"), Key::jwtToken);
        FAIL() << "save did not throw";
    } catch (const KeychainError& error) {
        EXPECT_EQ(error.kind(), KeychainError::Kind::saveFailed);
        EXPECT_EQ(error.status(), SecretStore::denied);
        EXPECT_EQ(error.description(), QStringLiteral("Keychain save failed with status: -2"));
    }
    EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("old-token"));
    // Nothing was deleted on the way.
    for (const QString& call : store.calls())
        EXPECT_FALSE(call.startsWith(QLatin1String("remove"))) << call.toStdString();
}

TEST_F(KeychainManagerTest, WithoutASecretServiceSaveFailsAndLoadFindsNothing)
{
    store.setAvailable(false);
    try {
        keychain.save(QStringLiteral("token"), Key::jwtToken);
        FAIL() << "save did not throw";
    } catch (const KeychainError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("Keychain save failed with status: -1"));
    }
    EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
}

TEST_F(KeychainManagerTest, OnceLoadedAValueComesFromMemoryAndFollowsSavesAndRemovals)
{
    const auto reads = [this] { return store.calls().filter(QStringLiteral("read ")).size(); };
    store.seed(kService, QStringLiteral("jwt-token"), "token-1");
    EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("token-1"));
    EXPECT_EQ(keychain.load(Key::userEmail), std::nullopt);
    EXPECT_EQ(reads(), 2);

    // The store is not asked again, not even while it would make the caller wait.
    store.hold();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("token-1"));
        EXPECT_EQ(keychain.load(Key::userEmail), std::nullopt);
    }
    store.release();
    EXPECT_EQ(reads(), 2);

    keychain.save(QStringLiteral("token-2"), Key::jwtToken);
    keychain.save(QStringLiteral("ann@example.com"), Key::userEmail);
    EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("token-2"));
    EXPECT_EQ(keychain.load(Key::userEmail), QStringLiteral("ann@example.com"));
    keychain.remove(Key::jwtToken);
    EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
    EXPECT_EQ(reads(), 2);
    // The store stays the only place the values are kept.
    EXPECT_EQ(store.value(kService, QStringLiteral("user-email")), QByteArray("ann@example.com"));
    EXPECT_EQ(store.value(kService, QStringLiteral("jwt-token")), std::nullopt);
    EXPECT_EQ(KeychainManager(store, kService).load(Key::userEmail), QStringLiteral("ann@example.com"));
}

TEST_F(KeychainManagerTest, WhatTheStoreCouldNotAnswerOrWasChangedBehindItIsAskedAgain)
{
    // A store that failed (a locked or missing service) is asked again at the next load.
    store.seed(kService, QStringLiteral("user-name"), "Ann");
    store.setAvailable(false);
    EXPECT_EQ(keychain.load(Key::userName), std::nullopt);
    store.setAvailable(true);
    EXPECT_EQ(keychain.load(Key::userName), QStringLiteral("Ann"));

    // A failed save leaves the store's own value to be read again.
    store.failWrites(SecretStore::denied);
    EXPECT_THROW(keychain.save(QStringLiteral("Bob"), Key::userName), KeychainError);
    EXPECT_EQ(keychain.load(Key::userName), QStringLiteral("Ann"));

    // The one-time clean-ups delete items past this object's memory: nothing deleted stays in it.
    keychain.save(QStringLiteral("stale-token"), Key::jwtToken);
    keychain.fixACLV1(defaults);
    EXPECT_EQ(keychain.load(Key::jwtToken), std::nullopt);
    EXPECT_EQ(keychain.load(Key::userName), std::nullopt);
}

TEST_F(KeychainManagerTest, MigrationsDeleteLeftoversOnceAndSetTheirFlags)
{
    seedReserved();
    store.seed(QStringLiteral("com.vantu.api"), QStringLiteral("jwt-token"), "v1");
    store.seed(QStringLiteral("com.vantu.api"), QStringLiteral("anything"), "v1b");
    store.seed(QStringLiteral("com.vantu.keychain"), QStringLiteral("user-email"), "v2");
    store.seed(kService, QStringLiteral("jwt-token"), "stale");
    store.seed(kService, QStringLiteral("user-email"), "stale@example.com");
    store.seed(QStringLiteral("other.app"), QStringLiteral("jwt-token"), "not ours");

    keychain.migrateLegacyServicesV3(defaults);
    keychain.fixACLV1(defaults);

    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("KeychainMigratedV3")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("KeychainACLFixedV1")));
    EXPECT_EQ(store.value(QStringLiteral("com.vantu.api"), QStringLiteral("jwt-token")), std::nullopt);
    EXPECT_EQ(store.value(QStringLiteral("com.vantu.api"), QStringLiteral("anything")), std::nullopt);
    EXPECT_EQ(store.value(QStringLiteral("com.vantu.keychain"), QStringLiteral("user-email")), std::nullopt);
    EXPECT_EQ(store.value(kService, QStringLiteral("jwt-token")), std::nullopt);
    EXPECT_EQ(store.value(kService, QStringLiteral("user-email")), std::nullopt);
    EXPECT_EQ(store.value(QStringLiteral("other.app"), QStringLiteral("jwt-token")), QByteArray("not ours"));
    expectReservedUntouched();

    // The next launch: both flags are set, nothing is deleted.
    keychain.save(QStringLiteral("fresh"), Key::jwtToken);
    store.seed(QStringLiteral("com.vantu.api"), QStringLiteral("jwt-token"), "v1");
    store.clearCalls();
    keychain.migrateLegacyServicesV3(defaults);
    keychain.fixACLV1(defaults);
    EXPECT_TRUE(store.calls().isEmpty()) << store.calls().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(keychain.load(Key::jwtToken), QStringLiteral("fresh"));
}

TEST_F(KeychainManagerTest, ReservedAccountsAreNeverReadWrittenOrDeleted)
{
    seedReserved();
    const Key keys[] = {Key::jwtToken, Key::userEmail, Key::userName, Key::userImage};
    for (Key key : keys) {
        keychain.save(QStringLiteral("value"), key);
        (void)keychain.load(key);
        keychain.remove(key);
    }
    keychain.migrateLegacyServicesV3(defaults);
    keychain.fixACLV1(defaults);
    expectReservedUntouched();
}

TEST_F(KeychainManagerTest, NoSecretReachesTheLog)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.*=true"));

    const QString secret = QStringLiteral("s3cr3t-token-value");
    keychain.save(secret, Key::jwtToken);
    (void)keychain.load(Key::jwtToken);
    store.failWrites(SecretStore::failed);
    EXPECT_THROW(keychain.save(secret + QLatin1Char('2'), Key::jwtToken), KeychainError);
    store.seed(kService, QStringLiteral("user-email"), secret.toUtf8());
    keychain.migrateLegacyServicesV3(defaults);
    keychain.fixACLV1(defaults);

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(messages.isEmpty());
    for (const QString& message : messages)
        EXPECT_FALSE(message.contains(QLatin1String("s3cr3t"))) << message.toStdString();
}

} // namespace
