#pragma once

// A fresh store file in a temporary folder for each test, its main context with autosave off, and
// raw SQL on the file for what the model layer does not show.
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace vantu::test {

class StoreTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("vantu.store"));
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
        context().setAutosaveEnabled(false);
    }

    ModelContext& context() { return m_container->mainContext(); }

    // The first column of the first row of `sql`, read on a connection of its own; -1 for no row.
    qint64 rawCount(const QString& sql) const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
        const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close_v2(db);
        return value;
    }

    bool rawExecute(const QString& sql) const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close_v2(db);
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<ModelContainer> m_container;
};

} // namespace vantu::test
