#pragma once

// A fresh store file and a private settings file per test, a test clock, and the sync manager over
// them (with a service client and a sign-in state over an in-memory secret store); helpers that put
// rows into the store and read requests back as JSON.
#include "Foundation/UserDefaults.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryWord.h"
#include "Models/StoreTestBase.h"
#include "Models/URLBinding.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/TestSupport.h"
#include "Sync/SyncManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>

namespace vantu::test {

// A UTC instant.
inline QDateTime utc(int year, int month, int day, int hour, int minute, int second, int millisecond = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), QTimeZone::utc());
}

// Readable JSON in failure messages.
inline std::string jsonText(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

class SyncStoreTestBase : public StoreTestBase {
protected:
    // 2026-02-10 10:30:00.250 in St. John's (UTC-3:30) is 14:00:00.250 UTC.
    static inline const QString clockStartText = QStringLiteral("2026-02-10T14:00:00.250Z");

    void SetUp() override
    {
        StoreTestBase::SetUp();
        ASSERT_TRUE(m_settingsDir.isValid());
        ASSERT_NE(QDateTime(QDate(2026, 2, 10), QTime(10, 30)).offsetFromUtc(), 0)
            << "these tests need a local time zone away from UTC (TZ)";
    }

    std::shared_ptr<DictionaryWord> addWord(const QString& text, const std::optional<QString>& category,
                                            const QDateTime& updatedAt)
    {
        auto word = std::make_shared<DictionaryWord>(text, category, false);
        word->setUpdatedAt(updatedAt);
        context().insert(word);
        return word;
    }

    std::shared_ptr<DictionaryCategoryMeta> addCategory(const QString& name, const std::optional<QString>& originalName,
                                                        const QString& icon, bool isDeleted, const QDateTime& updatedAt)
    {
        auto category = std::make_shared<DictionaryCategoryMeta>(name, originalName, icon);
        category->setIsDeleted(isDeleted);
        category->setUpdatedAt(updatedAt);
        context().insert(category);
        return category;
    }

    std::shared_ptr<DictationMode> addMode(const QString& id, const QString& name, const QDateTime& updatedAt)
    {
        auto mode = std::make_shared<DictationMode>(name, QStringLiteral("instructions of ") + name);
        mode->setId(QUuid::fromString(id));
        mode->setUpdatedAt(updatedAt);
        context().insert(mode);
        return mode;
    }

    void bindApp(const std::shared_ptr<DictationMode>& mode, const QString& bundleID, const QString& displayName)
    {
        auto binding = std::make_shared<AppBinding>(bundleID, displayName);
        binding->setMode(mode);
        context().insert(binding);
    }

    void bindURL(const std::shared_ptr<DictationMode>& mode, const QString& pattern)
    {
        auto binding = std::make_shared<URLBinding>(pattern);
        binding->setMode(mode);
        context().insert(binding);
    }

    // The request as the service receives it: its encoded body parsed back, with the lists of
    // deletions (built from sets, in no particular order) sorted.
    static QJsonObject wire(const SyncPushRequest& request)
    {
        QJsonObject object = QJsonDocument::fromJson(request.encoded()).object();
        for (const QString& member : {QStringLiteral("dictionary"), QStringLiteral("modes")}) {
            if (!object.contains(member))
                continue;
            QJsonObject inner = object.value(member).toObject();
            for (const QString& list : {QStringLiteral("delete"), QStringLiteral("deleteCategories")}) {
                if (!inner.contains(list))
                    continue;
                QStringList names;
                for (const QJsonValue& value : inner.value(list).toArray())
                    names.append(value.toString());
                names.sort();
                inner.insert(list, QJsonArray::fromStringList(names));
            }
            object.insert(member, inner);
        }
        return object;
    }

    static QJsonObject json(const char* text)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
        return document.object();
    }

    ScopedTestClock m_clock{QDateTime(QDate(2026, 2, 10), QTime(10, 30, 0, 250))};
    QTemporaryDir m_settingsDir;
    UserDefaults m_defaults{m_settingsDir.filePath(QStringLiteral("settings.json"))};
    FakeSecretStore m_secrets;
    KeychainManager m_keychain{m_secrets, QStringLiteral("ai.vantu.keychain")};
    VantuAPIClient m_client{m_keychain};
    AuthManager m_auth{m_keychain, m_defaults};
    SyncManager m_manager{m_client, m_auth, m_defaults};
};

} // namespace vantu::test
