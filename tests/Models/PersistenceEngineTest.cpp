#include "EngineTestModels.h"
#include "FullDiskVfs.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/PersistenceError.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <thread>

using namespace vantu;
using namespace vantu::test;

namespace {

// A second, independent look at the file: what another process would see.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDatabase() { sqlite3_close_v2(m_db); }
    qint64 integer(const QString& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr);
        const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }
    QString text(const QString& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr);
        QString value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }
    bool execute(const QString& sql) const
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db = nullptr;
};

class PersistenceEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("store/test.store"));
        m_container = std::make_unique<ModelContainer>(engineTestSchema(), m_path);
    }

    ModelContext& main() { return m_container->mainContext(); }

    // Lets the main context finish its event-loop turn (autosave, change signal).
    static void nextTurn() { QCoreApplication::processEvents(); }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<ModelContainer> m_container;
};

unsigned fileMode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

QDateTime at(int minutes)
{
    return QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(minutes * 60);
}

} // namespace

TEST_F(PersistenceEngineTest, OpensAWriteAheadLogStoreWithPrivateModes)
{
    EXPECT_EQ(fileMode(m_path), 0600u);
    EXPECT_EQ(fileMode(m_path + QStringLiteral("-wal")), 0600u);
    EXPECT_EQ(fileMode(QFileInfo(m_path).absolutePath()), 0700u);
    RawDatabase raw(m_path);
    EXPECT_EQ(raw.text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(raw.text(QStringLiteral("SELECT ZVALUE FROM VANTU_METADATA WHERE ZKEY = 'schemaVersion'")),
              QStringLiteral("1.0.0"));
}

TEST_F(PersistenceEngineTest, OpeningACurrentStoreWritesNothing)
{
    main().insert(std::make_shared<Folder>(QStringLiteral("Inbox")));
    main().save();
    // The fixture's container keeps the log's shared memory in place, so only a write by the
    // opening itself could fail here.
    vantu::test::FullDiskVfs disk;
    disk.setFull(true);
    std::unique_ptr<ModelContainer> again;
    ASSERT_NO_THROW(again = std::make_unique<ModelContainer>(engineTestSchema(), m_path));
    EXPECT_FALSE(again->isReadOnly());
    EXPECT_EQ(disk.refusedWrites(), 0);
    EXPECT_EQ(again->mainContext().fetchCount<Folder>(), 1);
}

TEST_F(PersistenceEngineTest, OpeningAnExistingFileKeepsItsRows)
{
    main().insert(std::make_shared<Folder>(QStringLiteral("Inbox")));
    main().save();
    m_container.reset();
    m_container = std::make_unique<ModelContainer>(engineTestSchema(), m_path);
    const auto folders = main().fetch<Folder>();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first()->name(), QStringLiteral("Inbox"));
}

TEST_F(PersistenceEngineTest, OpeningWhereAFileBlocksTheFolderThrowsWithADescription)
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        ModelContainer container(engineTestSchema(), m_dir.filePath(QStringLiteral("blocker/inner.store")));
        FAIL() << "opening succeeded";
    } catch (const PersistenceError& error) {
        EXPECT_FALSE(error.description().isEmpty());
    }
}

TEST_F(PersistenceEngineTest, OpeningAFileThatIsNotADatabaseThrows)
{
    const QString path = m_dir.filePath(QStringLiteral("garbage.store"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(ModelContainer(engineTestSchema(), path), PersistenceError);
}

TEST_F(PersistenceEngineTest, InsertingAStoredUniqueValueUpdatesThatRow)
{
    auto first = std::make_shared<Folder>(QStringLiteral("Work"), QStringLiteral("red"));
    main().insert(first);
    main().save();

    // Before the save, the context already shows one row with the second object's values.
    main().insert(std::make_shared<Folder>(QStringLiteral("Work"), QStringLiteral("green")));
    EXPECT_EQ(main().fetchCount<Folder>(), 1);
    EXPECT_EQ(first->color(), QStringLiteral("green"));  // one object per row: the held one shows it
    main().save();

    RawDatabase raw(m_path);
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZFOLDER")), 1);
    EXPECT_EQ(raw.text(QStringLiteral("SELECT ZCOLOR FROM ZFOLDER")), QStringLiteral("green"));
}

TEST_F(PersistenceEngineTest, FetchesReturnOneObjectPerRow)
{
    main().insert(std::make_shared<Folder>(QStringLiteral("A")));
    main().save();
    const auto a = main().fetch<Folder>().first();
    const auto b = main().fetch<Folder>({Predicate::equal(QStringLiteral("name"), QStringLiteral("A")), {}, {}, 0}).first();
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(main().model<Folder>(a->persistentModelID()).get(), a.get());
}

TEST_F(PersistenceEngineTest, SettersNotifyOnlyRealChangesAndMarkTheObject)
{
    auto note = std::make_shared<Note>(QStringLiteral("t"), at(0));
    main().insert(note);
    main().save();
    EXPECT_FALSE(note->hasChanges());
    QSignalSpy spy(note.get(), &PersistentModel::fieldChanged);
    note->setTitle(QStringLiteral("t"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(note->hasChanges());
    note->setTitle(QStringLiteral("u"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("title"));
    EXPECT_TRUE(note->hasChanges());
}

TEST_F(PersistenceEngineTest, DeletingAFolderCascadesToItsNotesAndDetachesItsLabels)
{
    auto folder = std::make_shared<Folder>(QStringLiteral("F"));
    auto keep = std::make_shared<Note>(QStringLiteral("keep"), at(0));
    auto drop = std::make_shared<Note>(QStringLiteral("drop"), at(1));
    auto label = std::make_shared<Label>(QStringLiteral("L"));
    main().insert(folder);
    keep->setFolder(folder);  // joins the context through the relationship
    drop->setFolder(folder);
    label->setFolder(folder);
    EXPECT_EQ(keep->modelContext(), &main());
    main().save();
    ASSERT_EQ(folder->notes().size(), 2);

    QSignalSpy listSpy(folder.get(), &PersistentModel::fieldChanged);
    main().remove(drop);
    main().save();
    ASSERT_EQ(folder->notes().size(), 1);
    EXPECT_EQ(folder->notes().first().get(), keep.get());
    EXPECT_TRUE(listSpy.count() >= 1);
    EXPECT_EQ(listSpy.at(0).at(0).toString(), QStringLiteral("notes"));

    main().remove(folder);
    main().save();
    EXPECT_TRUE(keep->isRemoved());
    EXPECT_EQ(main().fetchCount<Note>(), 0);
    EXPECT_EQ(main().fetchCount<Label>(), 1);
    EXPECT_EQ(label->folder(), nullptr);
}

TEST_F(PersistenceEngineTest, RelationshipsSetBeforeInsertionFollowTheOwner)
{
    auto folder = std::make_shared<Folder>(QStringLiteral("Draft"));
    auto note = std::make_shared<Note>(QStringLiteral("n"), at(0));
    note->setFolder(folder);
    EXPECT_EQ(folder->notes().size(), 1);  // the inverse list before either is stored
    main().insert(folder);
    main().save();
    EXPECT_EQ(main().fetchCount<Note>(), 1);
    EXPECT_EQ(main().fetch<Note>().first()->folder().get(), folder.get());
}

TEST_F(PersistenceEngineTest, ExternalDataIsNeverReadByListsOrCountsAndGoesWithItsRow)
{
    const QByteArray megabyte(1024 * 1024, '\x5a');
    auto note = std::make_shared<Note>(QStringLiteral("with audio"), at(0));
    note->setAttachment(megabyte);
    main().insert(note);
    main().insert(std::make_shared<Note>(QStringLiteral("without"), at(1)));
    main().save();

    // A fresh context, so nothing is cached in memory.
    auto reader = m_container->makeContext();
    QStringList statements;
    reader->setStatementTrace([&statements](const QString& sql) { statements << sql; });
    const auto list = reader->fetch<Note>({std::nullopt, {SortDescriptor::reverse(QStringLiteral("created"))}, 50, 0});
    EXPECT_EQ(reader->fetchCount<Note>(), 2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_FALSE(statements.isEmpty());
    for (const QString& sql : std::as_const(statements))
        EXPECT_FALSE(sql.contains(QLatin1String("EXTERNALDATA"))) << qPrintable(sql);

    // The bytes come only when asked for.
    statements.clear();
    EXPECT_EQ(list.at(1)->attachment(), megabyte);
    EXPECT_EQ(list.at(0)->attachment(), std::nullopt);
    ASSERT_FALSE(statements.isEmpty());
    EXPECT_TRUE(statements.first().contains(QLatin1String("EXTERNALDATA")));
    reader.reset();

    main().remove(note);
    main().save();
    RawDatabase raw(m_path);
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE_EXTERNALDATA")), 0);
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE")), 1);
}

TEST_F(PersistenceEngineTest, BatchDeleteRemovesMatchingRowsAndIsPendingUntilSave)
{
    for (int i = 0; i < 5; ++i) {
        auto note = std::make_shared<Note>(QStringLiteral("n%1").arg(i), at(i));
        if (i == 0)
            note->setAttachment(QByteArray("bytes"));
        main().insert(note);
    }
    main().save();
    const auto held = main().fetch<Note>({Predicate::equal(QStringLiteral("title"), QStringLiteral("n1")), {}, {}, 0});
    ASSERT_EQ(held.size(), 1);

    main().removeAll<Note>(Predicate::lessThan(QStringLiteral("created"), at(2)));
    EXPECT_EQ(main().fetchCount<Note>(), 3);
    EXPECT_TRUE(held.first()->isRemoved());
    auto other = m_container->makeContext();
    EXPECT_EQ(other->fetchCount<Note>(), 5);

    main().save();
    EXPECT_EQ(other->fetchCount<Note>(), 3);
    RawDatabase raw(m_path);
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE_EXTERNALDATA")), 0);
    const auto left = other->fetch<Note>({std::nullopt, {SortDescriptor::forward(QStringLiteral("created"))}, {}, 0});
    EXPECT_EQ(left.first()->title(), QStringLiteral("n2"));
}

TEST_F(PersistenceEngineTest, AFailedSaveLeavesTheFileAsItWasAndTheChangesPending)
{
    auto kept = std::make_shared<Note>(QStringLiteral("stored"), at(0));
    main().insert(kept);
    main().save();

    RawDatabase raw(m_path);
    ASSERT_TRUE(raw.execute(QStringLiteral(
        "CREATE TRIGGER injected_failure BEFORE INSERT ON ZNOTE WHEN NEW.ZTITLE = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")));

    kept->setTitle(QStringLiteral("changed"));
    main().insert(std::make_shared<Note>(QStringLiteral("fine"), at(1)));
    EXPECT_EQ(main().fetchCount<Note>(), 2);  // written into the context's transaction
    main().insert(std::make_shared<Note>(QStringLiteral("boom"), at(2)));
    EXPECT_THROW(main().save(), PersistenceError);

    EXPECT_TRUE(main().hasChanges());
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE")), 1);
    EXPECT_EQ(raw.text(QStringLiteral("SELECT ZTITLE FROM ZNOTE")), QStringLiteral("stored"));

    ASSERT_TRUE(raw.execute(QStringLiteral("DROP TRIGGER injected_failure")));
    main().save();
    EXPECT_FALSE(main().hasChanges());
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE")), 3);
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE WHERE ZTITLE = 'changed'")), 1);
}

TEST_F(PersistenceEngineTest, TheMainContextSavesByItselfInTheNextTurn)
{
    main().insert(std::make_shared<Note>(QStringLiteral("auto"), at(0)));
    RawDatabase raw(m_path);
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE")), 0);
    nextTurn();
    EXPECT_FALSE(main().hasChanges());
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM ZNOTE")), 1);
}

TEST_F(PersistenceEngineTest, AnotherThreadSeesOnlySavedRowsAndFindsThemByIdentifier)
{
    main().setAutosaveEnabled(false);
    auto note = std::make_shared<Note>(QStringLiteral("pending"), at(0));
    main().insert(note);
    EXPECT_EQ(main().fetchCount<Note>(), 1);  // its own unsaved insert

    int seenBefore = -1;
    std::thread([&] {
        auto context = m_container->makeContext();
        seenBefore = context->fetchCount<Note>();
    }).join();
    EXPECT_EQ(seenBefore, 0);

    main().save();
    const PersistentIdentifier id = note->persistentModelID();
    ASSERT_TRUE(id.isValid());
    QString title;
    std::thread([&] {
        auto context = m_container->makeContext();
        if (auto found = context->model<Note>(id))
            title = found->title();
    }).join();
    EXPECT_EQ(title, QStringLiteral("pending"));
}

TEST_F(PersistenceEngineTest, AContextOfABackgroundJobStopsItsStatementsOnceCancelled)
{
    main().setAutosaveEnabled(false);
    for (int i = 0; i < 3'000; ++i)
        main().insert(std::make_shared<Note>(QStringLiteral("note %1").arg(i), at(i)));
    main().save();
    FetchDescriptor scan;
    scan.predicate = Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("title"), QStringLiteral("nowhere"));

    // The owner cancels while the scan is about to run (the trace runs as a statement starts).
    CancellationToken cancellation;
    m_container->setContextStatementTrace([&](const QString& sql) {
        if (sql.contains(QLatin1String("vantu_fold")))
            cancellation.cancel();
    });
    int interruptedCode = 0;
    std::thread([&] {
        auto context = m_container->makeContext(cancellation);
        try {
            context->fetch<Note>(scan);
        } catch (const PersistenceError& error) {
            interruptedCode = error.sqliteCode();
        }
    }).join();
    EXPECT_EQ(interruptedCode & 0xff, SQLITE_INTERRUPT);

    // A token that never fires, and no token at all, let the same scan run to its end.
    m_container->setContextStatementTrace({});
    for (const bool withToken : {true, false}) {
        qsizetype found = -1;
        std::thread([&] {
            auto context = withToken ? m_container->makeContext(CancellationToken()) : m_container->makeContext();
            found = context->fetch<Note>(scan).size();
        }).join();
        EXPECT_EQ(found, 0) << (withToken ? "with a token" : "without one");
    }
}

TEST_F(PersistenceEngineTest, ContainmentIsLiteralOrCaseAndDiacriticInsensitive)
{
    const QStringList titles{QStringLiteral("get 50%_off today"), QStringLiteral("50% off"), QStringLiteral("500_off"),
                             QStringLiteral("50x_off"), QStringLiteral("Café au lait"), QStringLiteral("CAFÉ"),
                             QStringLiteral("cafeteria"), QStringLiteral("咖啡 Cafe"), QStringLiteral("caff")};
    for (int i = 0; i < titles.size(); ++i)
        main().insert(std::make_shared<Note>(titles.at(i), at(i)));
    main().save();

    auto titlesMatching = [this](const Predicate& predicate) {
        QStringList result;
        for (const auto& note : main().fetch<Note>({predicate, {}, {}, 0}))
            result << note->title();
        return result;
    };
    struct Case {
        Predicate predicate;
        QStringList expected;
    };
    const QList<Case> cases{
        {Predicate::contains(QStringLiteral("title"), QStringLiteral("50%_off")), {QStringLiteral("get 50%_off today")}},
        {Predicate::contains(QStringLiteral("title"), QStringLiteral("Café")), {QStringLiteral("Café au lait")}},
        {Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("title"), QStringLiteral("cafe")),
         {QStringLiteral("Café au lait"), QStringLiteral("CAFÉ"), QStringLiteral("cafeteria"), QStringLiteral("咖啡 Cafe")}},
        {Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("title"), QStringLiteral("CAFÉ AU")),
         {QStringLiteral("Café au lait")}},
        {Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("title"), QStringLiteral("50%_OFF")),
         {QStringLiteral("get 50%_off today")}},
        {Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("title"), QStringLiteral("咖啡")),
         {QStringLiteral("咖啡 Cafe")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titlesMatching(c.predicate), c.expected) << qPrintable(c.expected.join(QLatin1Char('|')));
}

TEST_F(PersistenceEngineTest, ConditionsOnOptionalStringsDatesAndCombinations)
{
    auto withBody = std::make_shared<Note>(QStringLiteral("a"), at(0));
    withBody->setBody(QStringLiteral("x"));
    auto emptyBody = std::make_shared<Note>(QStringLiteral("b"), at(1));
    emptyBody->setBody(QString());
    main().insert(withBody);
    main().insert(emptyBody);
    main().insert(std::make_shared<Note>(QStringLiteral("c"), at(2)));
    main().save();

    auto count = [this](const Predicate& predicate) { return main().fetchCount<Note>({predicate, {}, {}, 0}); };
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("body"), QVariant())), 1);
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("body"), QString())), 1);
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("body"), QStringLiteral("x"))), 1);
    EXPECT_EQ(count(Predicate::lessThan(QStringLiteral("created"), at(1))), 1);
    EXPECT_EQ(count(Predicate::lessThan(QStringLiteral("created"), at(1).addMSecs(1))), 2);
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("title"), QStringLiteral("a"))
                    || Predicate::equal(QStringLiteral("title"), QStringLiteral("c"))),
              2);
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("title"), QStringLiteral("a"))
                    && Predicate::equal(QStringLiteral("body"), QVariant())),
              0);
    EXPECT_EQ(count(Predicate::constant(false)), 0);
    EXPECT_THROW(count(Predicate::equal(QStringLiteral("nope"), 1)), PersistenceError);
}

TEST_F(PersistenceEngineTest, SortLimitOffsetAndCount)
{
    for (int i = 0; i < 7; ++i)
        main().insert(std::make_shared<Note>(QStringLiteral("n%1").arg(i), at(i)));
    main().save();
    const auto page = main().fetch<Note>({std::nullopt, {SortDescriptor::reverse(QStringLiteral("created"))}, 3, 2});
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page.at(0)->title(), QStringLiteral("n4"));
    EXPECT_EQ(page.at(2)->title(), QStringLiteral("n2"));
    EXPECT_EQ(main().fetch<Note>({std::nullopt, {}, std::nullopt, 6}).size(), 1);
    EXPECT_EQ(main().fetchCount<Note>({std::nullopt, {}, 3, 5}), 2);
}

TEST_F(PersistenceEngineTest, AChangeEmitsOneCoalescedSignalInTheNextTurn)
{
    QSignalSpy spy(&main(), &ModelContext::changed);
    auto note = std::make_shared<Note>(QStringLiteral("one"), at(0));
    main().insert(note);
    note->setTitle(QStringLiteral("two"));
    main().insert(std::make_shared<Note>(QStringLiteral("three"), at(1)));
    EXPECT_EQ(spy.count(), 0);
    nextTurn();
    ASSERT_EQ(spy.count(), 1);
    const auto changes = spy.at(0).at(0).value<ModelChanges>();
    EXPECT_TRUE(changes.contains<Note>());
    EXPECT_FALSE(changes.contains<Folder>());
    EXPECT_EQ(changes.inserted.size(), 2);  // the autosave in the same turn gave them identifiers
    nextTurn();
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(PersistenceEngineTest, AnotherContextsSaveReachesHeldObjectsAndTheChangeSignal)
{
    auto note = std::make_shared<Note>(QStringLiteral("before"), at(0));
    main().insert(note);
    main().save();
    nextTurn();

    QSignalSpy objectSpy(note.get(), &PersistentModel::fieldChanged);
    QSignalSpy contextSpy(&main(), &ModelContext::changed);
    std::thread([&] {
        auto context = m_container->makeContext();
        auto same = context->model<Note>(note->persistentModelID());
        same->setTitle(QStringLiteral("after"));
        context->save();
    }).join();
    ASSERT_TRUE(waitUntil([&] { return contextSpy.count() > 0; }));
    EXPECT_EQ(note->title(), QStringLiteral("after"));
    EXPECT_EQ(objectSpy.count(), 1);
    EXPECT_TRUE(contextSpy.at(0).at(0).value<ModelChanges>().updated.contains(note->persistentModelID()));
}

TEST_F(PersistenceEngineTest, RollbackRestoresStoredValues)
{
    main().setAutosaveEnabled(false);
    auto note = std::make_shared<Note>(QStringLiteral("stored"), at(0));
    main().insert(note);
    main().save();
    note->setTitle(QStringLiteral("edited"));
    auto added = std::make_shared<Note>(QStringLiteral("new"), at(1));
    main().insert(added);
    main().remove(note);
    EXPECT_EQ(main().fetchCount<Note>(), 1);
    main().rollback();
    EXPECT_FALSE(main().hasChanges());
    EXPECT_EQ(note->title(), QStringLiteral("stored"));
    EXPECT_FALSE(note->isRemoved());
    EXPECT_EQ(added->modelContext(), nullptr);
    EXPECT_EQ(main().fetchCount<Note>(), 1);
}

TEST_F(PersistenceEngineTest, InsertThenDeleteBeforeAnyWriteLeavesTheStoredRowAlone)
{
    main().insert(std::make_shared<Folder>(QStringLiteral("Same"), QStringLiteral("red")));
    main().save();
    auto duplicate = std::make_shared<Folder>(QStringLiteral("Same"), QStringLiteral("green"));
    main().insert(duplicate);
    main().remove(duplicate);
    main().save();
    const auto folders = main().fetch<Folder>();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first()->color(), QStringLiteral("red"));
}

TEST_F(PersistenceEngineTest, ARowWrittenWithoutOptionalColumnsReadsTheDefaults)
{
    RawDatabase raw(m_path);
    ASSERT_TRUE(raw.execute(QStringLiteral("INSERT INTO ZNOTE (ZTITLE, ZCREATED) VALUES ('raw', 0)")));
    ASSERT_TRUE(raw.execute(QStringLiteral("INSERT INTO ZNOTE (ZTITLE, ZCREATED, ZPINNED) VALUES ('null', 0, NULL)")));
    const auto notes = main().fetch<Note>();
    ASSERT_EQ(notes.size(), 2);
    for (const auto& note : notes) {
        EXPECT_TRUE(note->pinned()) << qPrintable(note->title());
        EXPECT_EQ(note->body(), std::nullopt);
        EXPECT_EQ(note->attachment(), std::nullopt);
        EXPECT_EQ(note->created(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    }
}
