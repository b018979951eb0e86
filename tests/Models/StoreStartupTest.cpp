#include "Foundation/AppInfo.h"
#include "Foundation/UserDefaults.h"
#include "FullDiskVfs.h"
#include "LogCapture.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/StoreStartup.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace vantu;
using namespace vantu::test;

namespace {

unsigned fileMode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes a legacy store at `path` in write-ahead-log mode holding `tableSql` and one row, and
// copies it with the companions asked for. With a "-wal", the row lives only in it.
void makeLegacyStore(const QString& path, const char* tableSql, const char* rowSql, bool withWal, bool withShm)
{
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("source.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(source).constData(), &db), SQLITE_OK);
    ASSERT_TRUE(execute(db, "PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(execute(db, "PRAGMA wal_autocheckpoint=0"));
    ASSERT_TRUE(execute(db, tableSql));
    ASSERT_TRUE(execute(db, "PRAGMA wal_checkpoint(TRUNCATE)"));  // the table itself in the main file
    ASSERT_TRUE(execute(db, rowSql));
    if (!withWal) {
        ASSERT_TRUE(execute(db, "PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    ASSERT_TRUE(QFile::copy(source, path));
    if (withWal) {
        ASSERT_TRUE(QFile::copy(source + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
    }
    if (withShm) {
        ASSERT_TRUE(QFile::copy(source + QStringLiteral("-shm"), path + QStringLiteral("-shm")));
    }
    sqlite3_close(db);
}

const char* coreDataLikeTable =
    "CREATE TABLE ZDICTATIONRECORD (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTIMESTAMP TIMESTAMP, "
    "ZRAWTRANSCRIPT VARCHAR, ZPOLISHEDTEXT VARCHAR)";
const char* legacyRow =
    "INSERT INTO ZDICTATIONRECORD (Z_ENT, Z_OPT, ZTIMESTAMP, ZRAWTRANSCRIPT, ZPOLISHEDTEXT) VALUES (1, 1, 0, 'raw', 'from the old store')";

QStringList polishedTexts(ModelContainer& container)
{
    QStringList texts;
    for (const auto& record : container.mainContext().fetch<DictationRecord>())
        texts << record->polishedText();
    return texts;
}

class StoreStartupTest : public ::testing::Test {
protected:
    // The data folder is per process; every test starts without one.
    void SetUp() override { removeDataFolder(); }
    void TearDown() override { removeDataFolder(); }
    static void removeDataFolder()
    {
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ai.vantu.app")).removeRecursively();
    }

    QString store() const { return StoreStartup::storeURL(); }
    QString legacy() const { return StoreStartup::legacyStoreURL(); }
    static bool exists(const QString& path) { return QFileInfo::exists(path); }
    LogCapture m_log;
};

} // namespace

TEST_F(StoreStartupTest, StartUpCreatesAPrivateWriteAheadLogStoreInThePrivateDataFolder)
{
    const QString url = store();
    EXPECT_EQ(url, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ai.vantu.app/vantu.store"));
    StoreStartup::migrateLegacyStoreIfNeeded(url);
    auto container = StoreStartup::openModelContainerOrExit(url);
    ASSERT_TRUE(container);
    EXPECT_EQ(fileMode(url), 0600u);
    EXPECT_EQ(fileMode(QFileInfo(url).absolutePath()), 0700u);
    EXPECT_TRUE(exists(url + QStringLiteral("-wal")));
    EXPECT_TRUE(m_log.messages(QStringLiteral("VantuApp")).isEmpty());
}

TEST_F(StoreStartupTest, AStoreThatCannotBeCreatedEndsTheProcessWithTheReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A file where the store's folder should be.
            const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ai.vantu.app");
            QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
            QFile blocker(folder);
            blocker.open(QIODevice::WriteOnly);
            blocker.close();
            // The entry's presenter gets the same text, after the line on stderr.
            StoreStartup::setFailurePresenter([](const QString& message) {
                std::fprintf(stderr, "presented: %s\n", qPrintable(message));
            });
            StoreStartup::openModelContainerOrExit(StoreStartup::storeURL());
        },
        ::testing::ExitedWithCode(1), "Failed to create ModelContainer: .+\npresented: Failed to create ModelContainer: .+");
}

TEST_F(StoreStartupTest, AnIntactStoreOnAFullDiskStillOpensAndSaysSo)
{
    struct Case {
        const char* name;
        bool leftByACrash;  // else closed cleanly: no log, no shared memory
        bool mustOpenReadOnly;  // a crash's shared memory may let it open for reading and writing
    };
    const Case cases[] = {
        {"closed cleanly", false, true},
        {"left with its log by a crash", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeDataFolder();
        const QString url = store();
        {
            auto container = StoreStartup::openModelContainerOrExit(url);
            container->mainContext().insert(
                std::make_shared<DictationRecord>(QStringLiteral("raw"), QStringLiteral("kept"), 1.0, 4));
            container->mainContext().save();
            if (c.leftByACrash) {
                // The files as a crash leaves them: the row only in the log.
                for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                    QFile::remove(url + suffix + QStringLiteral(".crash"));
                    ASSERT_TRUE(QFile::copy(url + suffix, url + suffix + QStringLiteral(".crash")));
                }
            }
        }
        if (c.leftByACrash) {
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                QFile::remove(url + suffix);
                ASSERT_TRUE(QFile::rename(url + suffix + QStringLiteral(".crash"), url + suffix));
            }
        }
        const QByteArray before = [&] {
            QFile file(url);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        {
            FullDiskVfs disk;
            disk.setFull(true);
            auto container = StoreStartup::openModelContainerOrExit(url);
            ASSERT_TRUE(container);
            EXPECT_EQ(polishedTexts(*container), QStringList{QStringLiteral("kept")});
            if (c.mustOpenReadOnly) {
                EXPECT_TRUE(container->isReadOnly());
                EXPECT_GT(disk.refusedWrites(), 0) << "the full disk was never in the way";
                EXPECT_EQ(m_log.messages(QStringLiteral("VantuApp")).filter(QStringLiteral("open read-only")).size(), 1);
                // Other contexts read the store as well.
                EXPECT_EQ(container->makeContext()->fetchCount<DictationRecord>(), 1);
            }

            // A dictation's history save fails with the store's error; the container goes on.
            auto& context = container->mainContext();
            context.insert(std::make_shared<DictationRecord>(QStringLiteral("new"), QStringLiteral("not kept"), 1.0, 8));
            EXPECT_THROW(context.save(), PersistenceError);
            EXPECT_EQ(container->makeContext()->fetchCount<DictationRecord>(), 1);
        }
        if (c.mustOpenReadOnly) {
            QFile file(url);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before) << "a read-only store was changed";
        }
        // With room on the disk again, the store opens for writing with its rows.
        auto container = StoreStartup::openModelContainerOrExit(url);
        EXPECT_FALSE(container->isReadOnly());
        EXPECT_EQ(polishedTexts(*container), QStringList{QStringLiteral("kept")});
    }
}

TEST_F(StoreStartupTest, TheProbeFindsTheRecordsTableOnlyInSQLiteFilesThatHoldIt)
{
    QTemporaryDir dir;
    const QString withTable = dir.filePath(QStringLiteral("a.store"));
    makeLegacyStore(withTable, coreDataLikeTable, legacyRow, false, false);
    const QString otherTable = dir.filePath(QStringLiteral("b.store"));
    makeLegacyStore(otherTable, "CREATE TABLE ZOTHER (x)", "INSERT INTO ZOTHER VALUES (1)", false, false);
    const QString text = dir.filePath(QStringLiteral("c.store"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just some text that is long enough to look like a header");
    file.close();

    EXPECT_TRUE(StoreStartup::legacyStoreHasRecordsTable(withTable));
    EXPECT_FALSE(StoreStartup::legacyStoreHasRecordsTable(otherTable));
    EXPECT_FALSE(StoreStartup::legacyStoreHasRecordsTable(text));
    EXPECT_FALSE(StoreStartup::legacyStoreHasRecordsTable(dir.filePath(QStringLiteral("missing.store"))));
    EXPECT_FALSE(exists(dir.filePath(QStringLiteral("missing.store"))));  // read-only: nothing created
}

TEST_F(StoreStartupTest, ALegacyStoreWithItsSharedMemoryFileMovesAndOpensWithItsRows)
{
    makeLegacyStore(legacy(), coreDataLikeTable, legacyRow, false, true);
    StoreStartup::migrateLegacyStoreIfNeeded(store());
    EXPECT_TRUE(exists(store()));
    EXPECT_TRUE(exists(store() + QStringLiteral("-shm")));
    EXPECT_FALSE(exists(legacy()));
    EXPECT_FALSE(exists(legacy() + QStringLiteral("-shm")));
    EXPECT_EQ(m_log.messages(QStringLiteral("VantuApp")),
              QStringList{QStringLiteral("Migrated SQLite store from default.store to vantu.store")});

    // The moved file's table is adopted: its rows stay readable and the store works as usual.
    auto container = StoreStartup::openModelContainerOrExit(store());
    EXPECT_EQ(polishedTexts(*container), QStringList{QStringLiteral("from the old store")});
    container->mainContext().insert(std::make_shared<DictationRecord>(QStringLiteral("r"), QStringLiteral("new"), 1, 3));
    container->mainContext().save();
    EXPECT_EQ(container->mainContext().fetchCount<DictationRecord>(), 2);
}

TEST_F(StoreStartupTest, ALegacyWriteAheadLogMovesWithItsStore)
{
    makeLegacyStore(legacy(), coreDataLikeTable, legacyRow, true, true);
    StoreStartup::migrateLegacyStoreIfNeeded(store());
    EXPECT_FALSE(exists(legacy() + QStringLiteral("-wal")));
    auto container = StoreStartup::openModelContainerOrExit(store());
    EXPECT_EQ(polishedTexts(*container), QStringList{QStringLiteral("from the old store")});
}

TEST_F(StoreStartupTest, AMovedTableOfAnotherLayoutIsKeptAsideAndStartUpGoesOn)
{
    makeLegacyStore(legacy(), "CREATE TABLE ZDICTATIONRECORD (ZTEXT TEXT)", "INSERT INTO ZDICTATIONRECORD VALUES ('old')",
                    false, false);
    StoreStartup::migrateLegacyStoreIfNeeded(store());
    ASSERT_TRUE(exists(store()));
    auto container = StoreStartup::openModelContainerOrExit(store());
    EXPECT_EQ(container->mainContext().fetchCount<DictationRecord>(), 0);
    container->mainContext().insert(std::make_shared<DictationRecord>(QStringLiteral("r"), QStringLiteral("p"), 1, 1));
    container->mainContext().save();
    container.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(store()).constData(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT ZTEXT FROM ZDICTATIONRECORD_UNADOPTED", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "old");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(StoreStartupTest, ALegacyFileThatIsNotOursStaysAndANewStoreStartsEmpty)
{
    QDir().mkpath(QFileInfo(legacy()).absolutePath());
    QFile file(legacy());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'q'));
    file.close();
    StoreStartup::migrateLegacyStoreIfNeeded(store());
    EXPECT_TRUE(exists(legacy()));
    EXPECT_FALSE(exists(store()));
    auto container = StoreStartup::openModelContainerOrExit(store());
    EXPECT_EQ(container->mainContext().fetchCount<DictationRecord>(), 0);
    EXPECT_TRUE(m_log.messages(QStringLiteral("VantuApp")).isEmpty());
}

TEST_F(StoreStartupTest, NothingMovesWhenTheNewStoreExists)
{
    { auto container = StoreStartup::openModelContainerOrExit(store()); }
    makeLegacyStore(legacy(), coreDataLikeTable, legacyRow, false, true);
    const QByteArray before = [&] {
        QFile f(legacy());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    StoreStartup::migrateLegacyStoreIfNeeded(store());
    QFile after(legacy());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_TRUE(exists(legacy() + QStringLiteral("-shm")));
    EXPECT_TRUE(m_log.messages(QStringLiteral("VantuApp")).isEmpty());
}

TEST_F(StoreStartupTest, AFailedMovePutsBackTheFilesAlreadyMovedSoTheNextStartRetries)
{
    makeLegacyStore(legacy(), coreDataLikeTable, legacyRow, true, true);
    // Something already stands where the write-ahead log must go: that move fails.
    ASSERT_TRUE(QDir().mkpath(store() + QStringLiteral("-wal")));

    StoreStartup::migrateLegacyStoreIfNeeded(store());
    EXPECT_TRUE(exists(legacy()));
    EXPECT_TRUE(exists(legacy() + QStringLiteral("-wal")));
    EXPECT_TRUE(exists(legacy() + QStringLiteral("-shm")));
    EXPECT_FALSE(exists(store()));
    const auto lines = m_log.of(QStringLiteral("VantuApp"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().type, QtWarningMsg);
    EXPECT_TRUE(lines.first().message.startsWith(QStringLiteral("SQLite store migration failed: ")));

    ASSERT_TRUE(QDir(store() + QStringLiteral("-wal")).removeRecursively());
    StoreStartup::migrateLegacyStoreIfNeeded(store());
    EXPECT_FALSE(exists(legacy()));
    EXPECT_TRUE(m_log.messages(QStringLiteral("VantuApp")).contains(
        QStringLiteral("Migrated SQLite store from default.store to vantu.store")));
    auto container = StoreStartup::openModelContainerOrExit(store());
    EXPECT_EQ(polishedTexts(*container), QStringList{QStringLiteral("from the old store")});
}

TEST_F(StoreStartupTest, RetentionDaysBelowOneMeanNinety)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("settings.json")));
    EXPECT_EQ(StoreStartup::retentionDays(defaults), 90);
    for (const auto& [stored, expected] : QList<QPair<qint64, qint64>>{{0, 90}, {-3, 90}, {1, 1}, {30, 30}, {60, 60}}) {
        defaults.setInteger(QStringLiteral("retentionDays"), stored);
        EXPECT_EQ(StoreStartup::retentionDays(defaults), expected) << stored;
    }
}
