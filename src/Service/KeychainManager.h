#pragma once

#include <QString>
#include <map>
#include <mutex>
#include <optional>

namespace vantu {

class SecretStore;
class UserDefaults;

// Keeps the sign-in secrets and the cached profile strings in the desktop's secret store, one item
// per account under one service name per build flavour. Values are strings stored as UTF-8 bytes.
// No value is ever logged, and nothing is ever written outside the secret store.
//
// Each account's value is kept in memory once the store has answered for it (the first load, at
// start-up when the sign-in state is restored) and follows every save and removal made here, so
// the requests of a dictation never wait on the store: a locked keyring's unlock prompt or a slow
// secret service would otherwise hold the GUI thread at every request. The store stays the only
// place a value is kept between runs. A load whose store failed is not remembered and asks again.
// Safe from any thread.
class KeychainManager {
public:
    // The accounts; account() gives the item's account string.
    enum class Key {
        openaiAPIKey, // reserved: never read, written or deleted
        geminiAPIKey, // reserved
        grokAPIKey,   // reserved
        groqAPIKey,   // reserved
        jwtToken,
        userEmail,
        userName,
        userImage,
    };

    static QString account(Key key);
    static bool isReserved(Key key);

    // The single instance over the session's secret store, created on first use.
    static KeychainManager& shared();

    explicit KeychainManager(SecretStore& store, QString service = serviceName());

    // "ai.vantu.keychain.dev" for a bundle identifier ending in ".dev", else
    // "ai.vantu.keychain.beta" for one ending in ".beta", else "ai.vantu.keychain".
    static QString serviceName();
    static QString serviceName(const QString& bundleIdentifier);

    QString service() const { return m_service; }

    // The stored string; none when there is no item, the store fails, or the bytes are not UTF-8.
    // From memory once the store has answered for the account. Never throws, never logs.
    std::optional<QString> load(Key key) const;
    // Stores the value, replacing the item in place: when the write fails the previous value stays.
    // Throws KeychainError::saveFailed with the store's status.
    void save(const QString& value, Key key) const;
    // Deletes the item; failures are ignored (the platform delete of the callers that sign out).
    void remove(Key key) const;

    // One-time clean-ups at launch, before the sign-in state is restored; each sets its flag in the
    // user defaults whatever the deletes gave.
    // Deletes every item of the services "com.vantu.api" and "com.vantu.keychain" ("KeychainMigratedV3").
    void migrateLegacyServicesV3(UserDefaults& defaults) const;
    void migrateLegacyServicesV3() const;
    // Deletes the items of this service left by earlier versions ("KeychainACLFixedV1"); the items of
    // the reserved accounts are left alone.
    void fixACLV1(UserDefaults& defaults) const;
    void fixACLV1() const;

private:
    // Remembers what the store holds for the account, unless a save or removal came in between
    // (the generation moved on since `generation`).
    void remember(Key key, std::optional<QString> value, quint64 generation) const;
    void forgetAll() const;

    SecretStore& m_store;
    QString m_service;
    mutable std::mutex m_memoryMutex;
    // Per account: absent = not read yet; nullopt = the store has no usable item.
    mutable std::map<Key, std::optional<QString>> m_memory;
    mutable quint64 m_generation = 0; // moves on at every change of the store made here
};

} // namespace vantu
