#include "Foundation/AppInfo.h"
#include "Foundation/UserDefaults.h"
#include "FullDiskVfs.h"
#include "LogCapture.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Models/Schema.h"
#include "Models/SqliteConnection.h"
#include "Models/VantuSchema.h"
#include "Models/StoreStartup.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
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

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a store holds on disk: the file and its log, as they are.
QByteArray storeBytes(const QString& path)
{
    return fileBytes(path) + "|" + fileBytes(path + QStringLiteral("-wal"));
}

// A store of this version with one record, then changed behind its back with `sql`.
void makeStoreChangedBy(const QString& path, const char* sql)
{
    {
        ModelContainer container(vantuSchema(), path);
        container.mainContext().insert(std::make_shared<DictationRecord>(QStringLiteral("raw"), QStringLiteral("kept"), 1.0, 4));
        container.mainContext().save();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_TRUE(execute(db, sql)) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

} // namespace

TEST(SchemaVersion, DottedIntegersCompareByPartAndAnythingElseCountsAsNewer)
{
    const struct {
        const char* stored;
        const char* version;
        bool newer;
    } cases[] = {
        {"7.0.0", "1.0.0", true},   {"1.0.1", "1.0.0", true},   {"1.1", "1.0.0", true},    {"2", "1.0.0", true},
        {"1.10", "1.9", true},      {"1.0.0", "1.0.0", false},  {"1.0", "1.0.0", false},   {"1", "1.0.0", false},
        {"0.9.9", "1.0.0", false},  {"1.9", "1.10", false},     {"1.0.0.0", "1.0.0", false},
        {"", "1.0.0", true},        {"abc", "1.0.0", true},     {"1.0.0-beta", "1.0.0", true},
        {" 1.0.0", "1.0.0", true},  {"+1.0.0", "1.0.0", true},  {"1..0", "1.0.0", true},
        {"99999999999999999999999", "1.0.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Schema::isNewerVersion(QString::fromUtf8(c.stored), QString::fromUtf8(c.version)), c.newer)
            << c.stored << " against " << c.version;
}

// A store a newer Vantu wrote (its schema version, and a table of its own layout) is left byte for
// byte as it was: the start ends with the failure box's message and status 1.
TEST_F(StoreStartupTest, AStoreOfANewerVersionIsNeverRewritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"version 7.0.0", "UPDATE VANTU_METADATA SET ZVALUE = '7.0.0' WHERE ZKEY = 'schemaVersion'"},
        {"version 1.0.1", "UPDATE VANTU_METADATA SET ZVALUE = '1.0.1' WHERE ZKEY = 'schemaVersion'"},
        {"an unreadable version", "UPDATE VANTU_METADATA SET ZVALUE = 'v2-beta' WHERE ZKEY = 'schemaVersion'"},
        {"a newer dictionary layout",
         "UPDATE VANTU_METADATA SET ZVALUE = '7.0.0' WHERE ZKEY = 'schemaVersion';"
         "DROP TABLE ZDICTIONARYWORD; CREATE TABLE ZDICTIONARYWORD (ZUUID TEXT PRIMARY KEY, ZWORD TEXT);"
         "INSERT INTO ZDICTIONARYWORD VALUES ('u1', 'Vantu')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeDataFolder();
        const QString url = store();
        ASSERT_NO_FATAL_FAILURE(makeStoreChangedBy(url, c.sql));
        const QByteArray before = storeBytes(url);
        ASSERT_FALSE(fileBytes(url).isEmpty());

        // The container itself refuses it before changing anything.
        EXPECT_THROW({ ModelContainer opened(vantuSchema(), url); }, Schema::NewerVersionError);
        EXPECT_EQ(storeBytes(url), before) << "the container changed the newer store";

        // The start: the message on stderr and in the box, status 1, the store as it was when
        // the box shows (the death test's child builds its own store the same way).
        const QString message = StoreStartup::newerStoreMessage();
        EXPECT_EXIT(
            {
                StoreStartup::setFailurePresenter([url, before](const QString& shown) {
                    std::fprintf(stderr, "presented: %s\nunchanged: %d\n", qPrintable(shown), int(storeBytes(url) == before));
                });
                StoreStartup::openModelContainerOrExit(url);
            },
            ::testing::ExitedWithCode(1),
            (message + QStringLiteral("\npresented: ") + message + QStringLiteral("\nunchanged: 1")).toStdString());
        EXPECT_EQ(storeBytes(url), before);
    }

    // An older one is this version's to bring up to date.
    removeDataFolder();
    ASSERT_NO_FATAL_FAILURE(makeStoreChangedBy(store(), "UPDATE VANTU_METADATA SET ZVALUE = '0.9' WHERE ZKEY = 'schemaVersion'"));
    auto container = StoreStartup::openModelContainerOrExit(store());
    EXPECT_EQ(polishedTexts(*container), QStringList{QStringLiteral("kept")});
    container.reset();
    SqliteConnection connection(store(), SqliteConnection::Access::readOnly);
    EXPECT_EQ(Schema::storedVersion(connection), QStringLiteral("1.0.0"));
}

// One page of the store overwritten, as a disk or a crash leaves it: the first statement that meets
// the damage says so once; the store, its log and shared memory go aside unchanged as
// "vantu.store.damaged-<time>"; the user is told once; the next open starts on a fresh store.
TEST_F(StoreStartupTest, ADamagedStoreIsSetAsideTheUserIsToldOnceAndAFreshStoreStarts)
{
    const struct {
        const char* name;
        bool lastPage;
    } cases[] = {{"page 3", false}, {"the last page", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        removeDataFolder();
        const QString url = store();
        {
            auto container = StoreStartup::openModelContainerOrExit(url);
            for (int i = 0; i < 400; ++i)
                container->mainContext().insert(std::make_shared<DictationRecord>(
                    QStringLiteral("raw %1").arg(i), QStringLiteral("會議記錄 %1：下週三前完成 design review").arg(i), 1.0, 4));
            container->mainContext().save();
        }
        ASSERT_FALSE(exists(url + QStringLiteral("-wal"))) << "the log was not folded into the file at close";
        {
            QFile file(url);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const qint64 pageSize = 4096;
            const qint64 pages = file.size() / pageSize;
            ASSERT_GT(pages, 5);
            ASSERT_TRUE(file.seek((c.lastPage ? pages - 1 : 2) * pageSize));
            QByteArray garbage(int(pageSize), '\0');
            for (int i = 0; i < garbage.size(); ++i)
                garbage[i] = char((i * 131 + 17) & 0xff);
            ASSERT_EQ(file.write(garbage), pageSize);
        }
        const QByteArray damaged = fileBytes(url);

        QStringList presented;
        StoreStartup::setFailurePresenter([&presented](const QString& shown) { presented << shown; });
        auto container = StoreStartup::openModelContainerOrExit(url);
        ASSERT_TRUE(container);
        if (presented.isEmpty()) {
            // It opened: the damage shows with the first statement that reads or writes it.
            QSignalSpy reported(container.get(), &ModelContainer::storeDamaged);
            auto& context = container->mainContext();
            bool failed = false;
            try {
                (void)context.fetch<DictationRecord>();
                (void)context.fetchCount<DictationRecord>();
                context.insert(std::make_shared<DictationRecord>(QStringLiteral("new"), QStringLiteral("new"), 1.0, 3));
                context.save();
                for (const auto& record : context.fetch<DictationRecord>())
                    context.remove(record);
                context.save();
            } catch (const PersistenceError& error) {
                failed = true;
                EXPECT_TRUE(ModelContainer::isDamage(error.sqliteCode())) << qPrintable(error.description());
            }
            ASSERT_TRUE(failed) << "nothing met the damage";
            // Another context meeting it too reports nothing more.
            try {
                auto other = container->makeContext();
                other->insert(std::make_shared<DictationRecord>(QStringLiteral("other"), QStringLiteral("other"), 1.0, 5));
                other->save();
            } catch (const PersistenceError&) {
            }
            ASSERT_TRUE(waitUntil([&] { return reported.count() > 0; }));
            QCoreApplication::processEvents();
            EXPECT_EQ(reported.count(), 1) << "reported more than once";
            // As the application does: aside while still open, then a fresh start.
            ASSERT_TRUE(StoreStartup::reportDamagedStore(url));
            container.reset();
            container = StoreStartup::openModelContainerOrExit(url);
        }
        ASSERT_EQ(presented.size(), 1);
        const QStringList aside = QDir(QFileInfo(url).absolutePath())
                                      .entryList({QStringLiteral("vantu.store.damaged-*")}, QDir::Files, QDir::Name);
        ASSERT_FALSE(aside.isEmpty());
        const QString asidePath = QFileInfo(url).absolutePath() + u'/' + aside.first();
        EXPECT_EQ(fileBytes(asidePath), damaged) << "the damaged store was changed before it went aside";
        EXPECT_EQ(presented.first(), StoreStartup::damagedStoreMessage(asidePath));
        for (const QString& name : aside)
            EXPECT_TRUE(name.startsWith(QFileInfo(asidePath).fileName())) << qPrintable(name) << ": not one set";

        // The fresh store works.
        EXPECT_EQ(container->mainContext().fetchCount<DictationRecord>(), 0);
        container->mainContext().insert(std::make_shared<DictationRecord>(QStringLiteral("r"), QStringLiteral("p"), 1.0, 1));
        EXPECT_NO_THROW(container->mainContext().save());
        StoreStartup::setFailurePresenter({});
    }
}
