#pragma once

// One installation of the application for sync tests: its own store file, settings file and
// keychain, with its own sign-in state, service client and sync manager, all in this process on the
// test clock. Several machines talk to one fake service; a machine can quit and start again on the
// same files. Edits go through the same calls the screens make (the mode operations for modes).
#include "Features/Modes/ModesViewModel.h"
#include "Foundation/UserDefaults.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/Predicate.h"
#include "Models/URLBinding.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"
#include "Sync/SyncManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace vantu::test {

class SyncMachine {
public:
    explicit SyncMachine(std::function<QUrl()> baseURL)
        : m_baseURL(std::move(baseURL))
    {
        EXPECT_TRUE(m_dir.isValid());
        start();
    }
    ~SyncMachine() { quit(); }

    // Builds everything on the machine's files, as a launch does.
    void start()
    {
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("vantu.store")));
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("settings.json")));
        m_keychain = std::make_unique<KeychainManager>(m_secrets, QStringLiteral("ai.vantu.keychain"));
        m_client = std::make_unique<VantuAPIClient>(*m_keychain);
        m_auth = std::make_unique<AuthManager>(*m_keychain, *m_defaults);
        m_manager = std::make_unique<SyncManager>(*m_client, *m_auth, *m_defaults, &context());
        m_modes = std::make_unique<ModesViewModel>(*m_manager);
        m_client->setBaseURLProvider(m_baseURL);
        m_client->setSignOutHandler([this] { m_auth->signOut(); });
        // Sign-out resets sync and clears the synced rows; syncs are started by the tests.
        AuthManager::Neighbours neighbours;
        m_manager->provideNeighbours(neighbours);
        neighbours.sync = nullptr;
        neighbours.modelContext = [this] { return &context(); };
        m_auth->setNeighbours(neighbours);
        m_auth->restoreSession();
    }

    // A quit: the pending changes of the store are saved and the settings written.
    void quit()
    {
        if (!m_manager)
            return;
        context().save();
        m_modes.reset();
        m_manager.reset();
        m_auth.reset();
        m_client.reset();
        m_keychain.reset();
        m_defaults.reset();
        m_container.reset();
    }

    void restart()
    {
        quit();
        start();
    }

    // A stored sign-in restored as at launch.
    void signIn(const QString& token, const QString& email)
    {
        m_keychain->save(token, KeychainManager::Key::jwtToken);
        m_keychain->save(email, KeychainManager::Key::userEmail);
        m_auth->restoreSession();
        EXPECT_TRUE(m_auth->isAuthenticated());
    }

    void sync() { run(m_manager->sync()); }
    void pull() { run(m_manager->pull()); }

    ModelContext& context() { return m_container->mainContext(); }
    SyncManager& manager() { return *m_manager; }
    AuthManager& auth() { return *m_auth; }
    ModesViewModel& modes() { return *m_modes; }
    UserDefaults& defaults() { return *m_defaults; }

    // Whether a request of this machine is on the wire.
    bool requestRunning() const
    {
        const auto replies = m_client->findChildren<QNetworkReply*>();
        return std::any_of(replies.begin(), replies.end(), [](QNetworkReply* reply) { return reply->isRunning(); });
    }

    // MARK: Edits, as the screens make them

    void addWord(const QString& text, const std::optional<QString>& category = std::nullopt)
    {
        context().insert(std::make_shared<DictionaryWord>(text, category, false));
        context().save();
        m_manager->markWordDirty(text);
    }
    void moveWord(const QString& text, const std::optional<QString>& category)
    {
        const auto found = word(text);
        ASSERT_TRUE(found) << text.toStdString();
        found->setCategory(category);
        found->setUpdatedAt(Clock::shared().now());
        context().save();
        m_manager->markWordDirty(text);
    }
    void deleteWord(const QString& text)
    {
        const auto found = word(text);
        ASSERT_TRUE(found) << text.toStdString();
        context().remove(found);
        context().save();
        m_manager->markWordDeleted(text);
    }
    void addCategory(const QString& name, const QString& icon)
    {
        context().insert(std::make_shared<DictionaryCategoryMeta>(name, std::nullopt, icon));
        context().save();
        m_manager->markCategoryDirty(name);
    }
    // The row stays as a tombstone.
    void deleteCategory(const QString& name)
    {
        const auto found = category(name);
        ASSERT_TRUE(found) << name.toStdString();
        found->setIsDeleted(true);
        found->setUpdatedAt(Clock::shared().now());
        context().save();
        m_manager->markCategoryDeleted(name);
    }
    // The language picker's steps.
    void setSpeechLanguage(const QString& code)
    {
        m_defaults->setString(QStringLiteral("speechLanguage"), code);
        m_manager->setDirtyPrefs(true);
        m_manager->schedulePush();
    }
    // The mode editor's: a field changed, then touched.
    void renameMode(const QUuid& id, const QString& name)
    {
        const auto found = mode(id);
        ASSERT_TRUE(found);
        found->setName(name);
        m_modes->touch(found);
    }
    // The card grid's drop: the dragged mode onto the target, with every mode.
    void dragMode(const QUuid& dragged, const QUuid& target)
    {
        m_modes->reorder(mode(dragged), mode(target), context().fetch<DictationMode>());
    }

    // MARK: Reading the store

    std::shared_ptr<DictionaryWord> word(const QString& text)
    {
        return first<DictionaryWord>([&](const DictionaryWord& each) { return each.word() == text; });
    }
    std::shared_ptr<DictionaryCategoryMeta> category(const QString& name)
    {
        return first<DictionaryCategoryMeta>([&](const DictionaryCategoryMeta& each) { return each.name() == name; });
    }
    std::shared_ptr<DictationMode> mode(const QUuid& id)
    {
        return first<DictationMode>([&](const DictationMode& each) { return each.id() == id; });
    }

    // What two machines of one account must agree on: words, categories with their flags, modes
    // with their fields and bindings, and the speech language, in a canonical order. Times that a
    // machine sets on its own (creation times, the time a pulled deletion reached a category) are
    // left out; the change times of words and modes travel and are compared as wire texts. A mode
    // without a speech language or symbol travels with "zh-TW" and "text.bubble" (the wire always
    // carries both), so these are compared as they travel.
    QJsonObject dump()
    {
        const auto wire = [](const QDateTime& date) { return SyncManager::isoFormatter().string(date); };
        const auto optional = [](const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); };
        const auto sorted = [](QList<QJsonObject> list, const char* key) {
            std::sort(list.begin(), list.end(), [key](const QJsonObject& a, const QJsonObject& b) {
                return a.value(QLatin1String(key)).toString() < b.value(QLatin1String(key)).toString();
            });
            QJsonArray array;
            for (const QJsonObject& object : std::as_const(list))
                array.append(object);
            return array;
        };

        QList<QJsonObject> words;
        for (const auto& each : context().fetch<DictionaryWord>())
            words.append({{"word", each->word()}, {"category", optional(each->category())}, {"updatedAt", wire(each->updatedAt())}});
        QList<QJsonObject> categories;
        for (const auto& each : context().fetch<DictionaryCategoryMeta>())
            categories.append({{"name", each->name()}, {"originalName", optional(each->originalName())},
                               {"icon", each->icon()}, {"isDeleted", each->isDeleted()}});
        QList<QJsonObject> modes;
        for (const auto& each : context().fetch<DictationMode>()) {
            QStringList apps;
            for (const auto& binding : each->appBindings())
                apps << binding->bundleID() + u'|' + binding->displayName();
            QStringList urls;
            for (const auto& binding : each->urlBindings())
                urls << binding->pattern();
            apps.sort();
            urls.sort();
            modes.append({{"id", each->id().toString(QUuid::WithoutBraces).toUpper()},
                          {"name", each->name()},
                          {"customInstructions", each->customInstructions()},
                          {"languageCode", each->languageCode().value_or(QStringLiteral("zh-TW"))},
                          {"outputLanguage", optional(each->outputLanguage())},
                          {"isDefault", each->isDefault()},
                          {"isEnabled", each->isEnabled()},
                          {"sortOrder", each->sortOrder()},
                          {"iconName", each->iconName().value_or(QStringLiteral("text.bubble"))},
                          {"appBindings", QJsonArray::fromStringList(apps)},
                          {"urlBindings", QJsonArray::fromStringList(urls)},
                          {"updatedAt", wire(each->updatedAt())}});
        }
        return {{"words", sorted(words, "word")},
                {"categories", sorted(categories, "name")},
                {"modes", sorted(modes, "id")},
                {"speechLanguage", optional(m_defaults->stringForKey(QStringLiteral("speechLanguage")))}};
    }

private:
    // The first stored row that `matches`, or null.
    template <class T>
    std::shared_ptr<T> first(const std::function<bool(const T&)>& matches)
    {
        for (const auto& each : context().fetch<T>()) {
            if (matches(*each))
                return each;
        }
        return nullptr;
    }

    std::function<QUrl()> m_baseURL;
    QTemporaryDir m_dir;
    FakeSecretStore m_secrets; // the keychain outlives a restart
    std::unique_ptr<ModelContainer> m_container;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<KeychainManager> m_keychain;
    std::unique_ptr<VantuAPIClient> m_client;
    std::unique_ptr<AuthManager> m_auth;
    std::unique_ptr<SyncManager> m_manager;
    std::unique_ptr<ModesViewModel> m_modes;
};

} // namespace vantu::test
