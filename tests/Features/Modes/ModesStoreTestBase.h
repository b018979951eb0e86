#pragma once

// A fresh store file per test (its main context without autosave), a test clock, a private settings
// file, and a real sync manager over them that is signed out: its change marks are recorded and
// read back, and nothing is sent.
#include "Features/Modes/ModesViewModel.h"
#include "Foundation/UserDefaults.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/StoreTestBase.h"
#include "Models/URLBinding.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/TestSupport.h"
#include "Sync/SyncManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace vantu::test {

inline QString u(const char* text)
{
    return QString::fromUtf8(text);
}

class ModesStoreTestBase : public StoreTestBase {
protected:
    static inline const QDateTime created = QDateTime(QDate(2026, 3, 2), QTime(8, 0));

    void SetUp() override
    {
        StoreTestBase::SetUp();
        ASSERT_TRUE(m_settingsDir.isValid());
        ASSERT_FALSE(m_auth.isAuthenticated());
    }

    // A saved mode, stamped `created`, with the bindings given.
    std::shared_ptr<DictationMode> addMode(const QString& name, qint64 sortOrder, bool isDefault = false,
                                           const QStringList& bundleIDs = {}, const QStringList& patterns = {})
    {
        auto mode = std::make_shared<DictationMode>(name, QStringLiteral("instructions of ") + name, std::nullopt,
                                                    std::nullopt, isDefault, sortOrder);
        mode->setCreatedAt(created);
        mode->setUpdatedAt(created);
        context().insert(mode);
        for (const QString& bundleID : bundleIDs) {
            auto binding = std::make_shared<AppBinding>(bundleID, QStringLiteral("App ") + bundleID);
            binding->setMode(mode);
            context().insert(binding);
        }
        for (const QString& pattern : patterns) {
            auto binding = std::make_shared<URLBinding>(pattern);
            binding->setMode(mode);
            context().insert(binding);
        }
        context().save();
        return mode;
    }

    // Closes the store and opens its file again: only what was saved is there.
    void reopen()
    {
        m_container.reset();
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
        context().setAutosaveEnabled(false);
    }

    // An empty store file, the clock back at `created` and no marks: the next case of a table.
    void freshStore()
    {
        m_container.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
        context().setAutosaveEnabled(false);
        m_clock->setNow(created);
        clearMarks();
    }

    // The saved modes, by sort order then name, read from a reopened store.
    QList<std::shared_ptr<DictationMode>> savedModes()
    {
        reopen();
        auto modes = context().fetch<DictationMode>();
        std::stable_sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) {
            return a->sortOrder() != b->sortOrder() ? a->sortOrder() < b->sortOrder() : a->name() < b->name();
        });
        return modes;
    }

    std::shared_ptr<DictationMode> modeWithId(const QUuid& id)
    {
        for (const auto& mode : context().fetch<DictationMode>()) {
            if (mode->id() == id)
                return mode;
        }
        return nullptr;
    }

    // Forgets the marks made so far (signed out, the reset sends nothing).
    void clearMarks() { m_sync.resetSyncState(); }
    QSet<QUuid> dirtyMarks() const { return m_sync.dirtyModeIds(); }
    QSet<QUuid> deletedMarks() const { return m_sync.deletedModeIds(); }

    ScopedTestClock m_clock{created};
    QTemporaryDir m_settingsDir;
    UserDefaults m_defaults{m_settingsDir.filePath(QStringLiteral("settings.json"))};
    FakeSecretStore m_secrets;
    KeychainManager m_keychain{m_secrets, QStringLiteral("ai.vantu.modes-tests")};
    VantuAPIClient m_client{m_keychain};
    AuthManager m_auth{m_keychain, m_defaults};
    SyncManager m_sync{m_client, m_auth, m_defaults};
    ModesViewModel m_model{m_sync};
};

} // namespace vantu::test
