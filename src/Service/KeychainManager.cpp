#include "Service/KeychainManager.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/SecretStore.h"
#include "Service/KeychainError.h"

#include <QStringDecoder>

VANTU_LOGGING_CATEGORY(lcKeychain, "KeychainManager")

namespace vantu {
namespace {

constexpr KeychainManager::Key kAllKeys[] = {
    KeychainManager::Key::openaiAPIKey, KeychainManager::Key::geminiAPIKey, KeychainManager::Key::grokAPIKey,
    KeychainManager::Key::groqAPIKey,   KeychainManager::Key::jwtToken,     KeychainManager::Key::userEmail,
    KeychainManager::Key::userName,     KeychainManager::Key::userImage,
};

} // namespace

QString KeychainManager::account(Key key)
{
    switch (key) {
    case Key::openaiAPIKey: return QStringLiteral("openai-api-key");
    case Key::geminiAPIKey: return QStringLiteral("gemini-api-key");
    case Key::grokAPIKey: return QStringLiteral("grok-api-key");
    case Key::groqAPIKey: return QStringLiteral("groq-api-key");
    case Key::jwtToken: return QStringLiteral("jwt-token");
    case Key::userEmail: return QStringLiteral("user-email");
    case Key::userName: return QStringLiteral("user-name");
    case Key::userImage: return QStringLiteral("user-image");
    }
    return {};
}

bool KeychainManager::isReserved(Key key)
{
    switch (key) {
    case Key::openaiAPIKey:
    case Key::geminiAPIKey:
    case Key::grokAPIKey:
    case Key::groqAPIKey:
        return true;
    default:
        return false;
    }
}

KeychainManager& KeychainManager::shared()
{
    static KeychainManager instance(SecretStore::system());
    return instance;
}

KeychainManager::KeychainManager(SecretStore& store, QString service)
    : m_store(store)
    , m_service(std::move(service))
{
}

QString KeychainManager::serviceName()
{
    QString identifier = AppInfo::bundleIdentifier();
    if (identifier.isEmpty())
        identifier = QStringLiteral("ai.vantu.app");
    return serviceName(identifier);
}

QString KeychainManager::serviceName(const QString& bundleIdentifier)
{
    if (bundleIdentifier.endsWith(QLatin1String(".dev")))
        return QStringLiteral("ai.vantu.keychain.dev");
    if (bundleIdentifier.endsWith(QLatin1String(".beta")))
        return QStringLiteral("ai.vantu.keychain.beta");
    return QStringLiteral("ai.vantu.keychain");
}

std::optional<QString> KeychainManager::load(Key key) const
{
    quint64 generation = 0;
    {
        std::lock_guard lock(m_memoryMutex);
        if (const auto known = m_memory.find(key); known != m_memory.end())
            return known->second;
        generation = m_generation;
    }
    const SecretStore::ReadResult result = m_store.read(m_service, account(key));
    if (result.status != SecretStore::success)
        return std::nullopt;
    std::optional<QString> value;
    if (result.secret) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(*result.secret);
        if (!decoder.hasError())
            value = std::move(text);
    }
    remember(key, value, generation);
    return value;
}

void KeychainManager::save(const QString& value, Key key) const
{
    // Written in place: the store replaces the item only once the new value is stored, so a failed
    // write keeps the earlier value instead of leaving the account empty.
    std::lock_guard lock(m_memoryMutex);
    ++m_generation;
    const SecretStore::Status status = m_store.write(m_service, account(key), value.toUtf8());
    if (status != SecretStore::success) {
        // What the store holds now is read again at the next load.
        m_memory.erase(key);
        throw KeychainError::saveFailed(status);
    }
    m_memory[key] = value;
}

void KeychainManager::remove(Key key) const
{
    std::lock_guard lock(m_memoryMutex);
    ++m_generation;
    if (m_store.remove(m_service, account(key)) == SecretStore::success)
        m_memory[key] = std::nullopt;
    else
        m_memory.erase(key);
}

void KeychainManager::remember(Key key, std::optional<QString> value, quint64 generation) const
{
    std::lock_guard lock(m_memoryMutex);
    if (generation == m_generation)
        m_memory.emplace(key, std::move(value));
}

void KeychainManager::forgetAll() const
{
    std::lock_guard lock(m_memoryMutex);
    ++m_generation;
    m_memory.clear();
}

void KeychainManager::migrateLegacyServicesV3(UserDefaults& defaults) const
{
    if (SettingsKeys::keychainMigratedV3.value(defaults))
        return;
    m_store.removeAll(QStringLiteral("com.vantu.api"));
    m_store.removeAll(QStringLiteral("com.vantu.keychain"));
    forgetAll();
    qCInfo(lcKeychain) << "Deleted legacy keychain services (V1 + V2)";
    SettingsKeys::keychainMigratedV3.set(defaults, true);
}

void KeychainManager::migrateLegacyServicesV3() const
{
    migrateLegacyServicesV3(UserDefaults::standard());
}

void KeychainManager::fixACLV1(UserDefaults& defaults) const
{
    if (SettingsKeys::keychainACLFixedV1.value(defaults))
        return;
    // One store holds every item here, so "every item of the service" spares the reserved accounts,
    // which nothing of this application may touch.
    QStringList reserved;
    for (Key key : kAllKeys) {
        if (isReserved(key))
            reserved.append(account(key));
    }
    if (const std::optional<QStringList> accounts = m_store.accounts(m_service)) {
        for (const QString& name : *accounts) {
            if (!reserved.contains(name))
                m_store.remove(m_service, name);
        }
    }
    forgetAll();
    qCInfo(lcKeychain) << "Deleted standard keychain items for ACL fix";
    SettingsKeys::keychainACLFixedV1.set(defaults, true);
}

void KeychainManager::fixACLV1() const
{
    fixACLV1(UserDefaults::standard());
}

} // namespace vantu
