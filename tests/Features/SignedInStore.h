#pragma once

// A real store file in a temporary folder (its main context without autosave), the test clock, and
// a sign-in state installed as AuthManager::shared() over an in-memory secret store. The statements
// the main context runs and those of every context opened off the GUI thread are recorded apart.
#include "Foundation/UserDefaults.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/StoreTestBase.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace vantu::test {

class SignedInStore : public StoreTestBase {
protected:
    void SetUp() override
    {
        StoreTestBase::SetUp();
        AuthManager::setShared(&m_auth);
        context().setStatementTrace([this](const QString& sql) { m_mainStatements.append(sql); });
        m_container->setContextStatementTrace([this](const QString& sql) {
            QMutexLocker locker(&m_workerMutex);
            m_workerStatements.append(sql);
        });
    }

    void TearDown() override
    {
        // Work still running off the GUI thread reads the store: it ends before the store closes.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        m_container.reset();
        AuthManager::setShared(nullptr);
    }

    void signIn(const QString& email)
    {
        m_keychain.save(QStringLiteral("token-of-") + email, KeychainManager::Key::jwtToken);
        m_keychain.save(email, KeychainManager::Key::userEmail);
        m_auth.restoreSession();
        ASSERT_EQ(m_auth.userEmail(), email);
    }
    void signOut() { m_auth.signOut(); }

    // A saved record of `owner` at `time`.
    std::shared_ptr<DictationRecord> addRecord(const QString& owner, const QDateTime& time, const QString& polished = {},
                                               const QString& raw = {}, double seconds = 0, qint64 characters = 0,
                                               const std::optional<QByteArray>& audio = std::nullopt)
    {
        auto record = std::make_shared<DictationRecord>(raw, polished, seconds, characters, audio, std::nullopt,
                                                        std::nullopt, std::nullopt, owner);
        record->setTimestamp(time);
        context().insert(record);
        context().save();
        return record;
    }

    // SELECTs of dictation rows or of their data, by the main context and by worker contexts.
    static int selectsOfRecords(const QStringList& statements)
    {
        int count = 0;
        for (const QString& sql : statements) {
            if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("ZDICTATIONRECORD")))
                ++count;
        }
        return count;
    }
    // Fetches of a page of records (rows found by identifier afterwards are not counted).
    static int pageFetches(const QStringList& statements)
    {
        int count = 0;
        for (const QString& sql : statements) {
            if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("ZDICTATIONRECORD"))
                && sql.contains(QLatin1String(" LIMIT ")))
                ++count;
        }
        return count;
    }
    int mainSelects() const { return selectsOfRecords(m_mainStatements); }
    QStringList workerStatements()
    {
        QMutexLocker locker(&m_workerMutex);
        return m_workerStatements;
    }
    int workerSelects() { return selectsOfRecords(workerStatements()); }
    void clearStatements()
    {
        m_mainStatements.clear();
        QMutexLocker locker(&m_workerMutex);
        m_workerStatements.clear();
    }

    // The query plan SQLite chooses for `sql` on the store, its detail lines joined.
    QString queryPlan(const QString& sql) const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // The statements call the store's own functions; any answer serves for planning.
        sqlite3_create_function_v2(db, "vantu_local_day", 1, SQLITE_UTF8, nullptr,
                                   [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_int(c, 0); },
                                   nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        QString plan;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3))) + QLatin1Char('\n');
        } else {
            plan = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(statement);
        sqlite3_close_v2(db);
        return plan;
    }

    ScopedTestClock m_clock{QDateTime(QDate(2026, 11, 4), QTime(12, 0))};
    FakeSecretStore m_secrets;
    KeychainManager m_keychain{m_secrets, QStringLiteral("ai.vantu.feature-tests")};
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("auth-settings.json"))};
    AuthManager m_auth{m_keychain, m_defaults};
    QStringList m_mainStatements;
    QMutex m_workerMutex;
    QStringList m_workerStatements;
};

} // namespace vantu::test
