#include "LogCapture.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryMigration.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vantu;
using namespace vantu::test;

namespace {

const QString completedKey = QStringLiteral("DictionaryCategoryMigration.completed");
const QString iconsKey = QStringLiteral("DictionaryCategoryIcons");
const QString renamesKey = QStringLiteral("DictionaryCategoryRenamedDefaults");

struct Row {
    QString name;
    std::optional<QString> originalName;
    QString icon;
    bool isDeleted;
    friend bool operator==(const Row&, const Row&) = default;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << "{" << row.name.toStdString() << ", " << (row.originalName ? row.originalName->toStdString() : "∅") << ", "
        << row.icon.toStdString() << (row.isDeleted ? ", deleted}" : "}");
}

Row builtIn(const char* name, const char* icon)
{
    return {QString::fromUtf8(name), std::nullopt, QString::fromUtf8(icon), false};
}

class DictionaryCategoryMigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = m_dir.filePath(QString::number(m_runs++));
        m_container.reset();
        m_defaults = std::make_unique<UserDefaults>(folder + QStringLiteral("/settings.json"));
        m_path = folder + QStringLiteral("/vantu.store");
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
        context().setAutosaveEnabled(false);
    }

    ModelContext& context() { return m_container->mainContext(); }

    void addWord(const QString& word, const std::optional<QString>& category)
    {
        context().insert(std::make_shared<DictionaryWord>(word, category, false));
        context().save();
    }

    // Rows in the store's order, read by a context of their own.
    QList<Row> storedRows()
    {
        auto reader = m_container->makeContext();
        QList<Row> rows;
        for (const auto& meta : reader->fetch<DictionaryCategoryMeta>())
            rows.append({meta->name(), meta->originalName(), meta->icon(), meta->isDeleted()});
        return rows;
    }

    std::optional<QString> categoryOf(const QString& word)
    {
        auto reader = m_container->makeContext();
        const auto words = reader->fetch<DictionaryWord>({Predicate::equal(QStringLiteral("word"), word), {}, {}, 0});
        return words.isEmpty() ? std::optional<QString>(QStringLiteral("<missing>")) : words.first()->category();
    }

    QDateTime updatedAtOf(const QString& word)
    {
        auto reader = m_container->makeContext();
        return reader->fetch<DictionaryWord>({Predicate::equal(QStringLiteral("word"), word), {}, {}, 0}).first()->updatedAt();
    }

    bool injectSaveFailure()
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const bool ok = sqlite3_exec(db,
                                     "CREATE TRIGGER injected BEFORE INSERT ON ZDICTIONARYCATEGORYMETA "
                                     "BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
                                     nullptr, nullptr, nullptr)
            == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

    void run() { DictionaryCategoryMigration::runIfNeeded(context(), *m_defaults); }

    ScopedTestClock m_clock{QDateTime(QDate(2026, 2, 10), QTime(10, 0))};
    LogCapture m_log;
    QTemporaryDir m_dir;
    int m_runs = 0;
    QString m_path;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<ModelContainer> m_container;
};

const QList<Row> allBuiltIns{builtIn("人名", "person.fill"),  builtIn("品牌 / 產品", "tag.fill"),
                             builtIn("客戶 / 廠商", "building.2.fill"), builtIn("技術 / 專業", "wrench.fill"),
                             builtIn("地點", "map.fill"),       builtIn("專案", "folder.fill")};

QList<Row> builtInsExcept(const QStringList& names)
{
    QList<Row> rows;
    for (const Row& row : allBuiltIns) {
        if (!names.contains(row.name))
            rows.append(row);
    }
    return rows;
}

} // namespace

TEST_F(DictionaryCategoryMigrationTest, AFreshInstallationGetsTheSixBuiltInsInTableOrder)
{
    run();
    EXPECT_EQ(storedRows(), allBuiltIns);
    EXPECT_TRUE(m_defaults->boolForKey(completedKey));
    EXPECT_EQ(m_log.messages(QStringLiteral("DictionaryCategoryMigration")),
              QStringList{QStringLiteral("Migration complete: 0 icons, 0 renames")});
}

TEST_F(DictionaryCategoryMigrationTest, LegacyIconsAndRenamesBecomeRowsAndMoveWords)
{
    struct Case {
        const char* label;
        QVariantMap icons;
        QVariantMap renames;
        QList<Row> expected;
        QList<QPair<QString, std::optional<QString>>> words;  // word → category after the run
        QString log;
    };
    const QString X = QStringLiteral("X");
    const QList<Case> cases{
        {"a built-in renamed onto a custom category with its own icon",
         {{X, QStringLiteral("star")}},
         {{QStringLiteral("人名"), X}},
         QList<Row>{{X, QStringLiteral("人名"), QStringLiteral("star"), false}} + builtInsExcept({QStringLiteral("人名")}),
         {{QStringLiteral("w-person"), X}, {QStringLiteral("w-place"), QStringLiteral("地點")}},
         QStringLiteral("Migration complete: 1 icons, 1 renames")},
        {"a renamed built-in keeps its built-in icon",
         {},
         {{QStringLiteral("專案"), QStringLiteral("P")}},
         QList<Row>{{QStringLiteral("P"), QStringLiteral("專案"), QStringLiteral("folder.fill"), false}}
             + builtInsExcept({QStringLiteral("專案")}),
         {{QStringLiteral("w-project"), QStringLiteral("P")}},
         QStringLiteral("Migration complete: 0 icons, 1 renames")},
        {"a built-in renamed to empty is a tombstone and its words lose their category",
         {},
         {{QStringLiteral("地點"), QString()}},
         QList<Row>{{QStringLiteral("地點"), QStringLiteral("地點"), QStringLiteral("folder"), true}}
             + builtInsExcept({QStringLiteral("地點")}),
         {{QStringLiteral("w-place"), std::nullopt}, {QStringLiteral("w-person"), QStringLiteral("人名")}},
         QStringLiteral("Migration complete: 0 icons, 1 renames")},
        {"a deleted built-in with a legacy icon stays an ordinary row",
         {{QStringLiteral("地點"), QStringLiteral("pin")}},
         {{QStringLiteral("地點"), QString()}},
         QList<Row>{{QStringLiteral("地點"), std::nullopt, QStringLiteral("pin"), false}}
             + builtInsExcept({QStringLiteral("地點")}),
         {{QStringLiteral("w-place"), std::nullopt}},
         QStringLiteral("Migration complete: 1 icons, 1 renames")},
        {"a key that is no built-in name",
         {},
         {{QStringLiteral("F"), QStringLiteral("G")}},
         QList<Row>{{QStringLiteral("G"), QStringLiteral("F"), QStringLiteral("folder"), false}} + allBuiltIns,
         {{QStringLiteral("w-f"), QStringLiteral("G")}, {QStringLiteral("w-none"), std::nullopt},
          {QStringLiteral("w-empty"), QString()}},
         QStringLiteral("Migration complete: 0 icons, 1 renames")},
        {"an icon dictionary holding a number counts as empty",
         {{QStringLiteral("A"), QStringLiteral("star")}, {QStringLiteral("B"), 5}},
         {},
         allBuiltIns,
         {},
         QStringLiteral("Migration complete: 0 icons, 0 renames")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();  // a store and settings of their own
        addWord(QStringLiteral("w-person"), QStringLiteral("人名"));
        addWord(QStringLiteral("w-place"), QStringLiteral("地點"));
        addWord(QStringLiteral("w-project"), QStringLiteral("專案"));
        addWord(QStringLiteral("w-f"), QStringLiteral("F"));
        addWord(QStringLiteral("w-none"), std::nullopt);
        addWord(QStringLiteral("w-empty"), QString());
        const QDateTime created = m_clock->now();
        m_defaults->set(iconsKey, c.icons);
        m_defaults->set(renamesKey, c.renames);
        m_clock->advance(std::chrono::minutes(1));
        const int logged = int(m_log.messages(QStringLiteral("DictionaryCategoryMigration")).size());

        run();

        EXPECT_EQ(storedRows(), c.expected);
        const QHash<QString, std::optional<QString>> original{
            {QStringLiteral("w-person"), QStringLiteral("人名")}, {QStringLiteral("w-place"), QStringLiteral("地點")},
            {QStringLiteral("w-project"), QStringLiteral("專案")}, {QStringLiteral("w-f"), QStringLiteral("F")},
            {QStringLiteral("w-none"), std::nullopt}, {QStringLiteral("w-empty"), QString()}};
        for (const auto& [word, category] : c.words) {
            EXPECT_EQ(categoryOf(word), category) << qPrintable(word);
            // A moved word records the change; the others keep their time.
            EXPECT_EQ(updatedAtOf(word), category == original.value(word) ? created : m_clock->now()) << qPrintable(word);
        }
        EXPECT_EQ(updatedAtOf(QStringLiteral("w-none")), created);
        EXPECT_EQ(updatedAtOf(QStringLiteral("w-empty")), created);
        EXPECT_FALSE(m_defaults->hasStoredValue(iconsKey));
        EXPECT_FALSE(m_defaults->hasStoredValue(renamesKey));
        EXPECT_TRUE(m_defaults->boolForKey(completedKey));
        EXPECT_EQ(m_log.messages(QStringLiteral("DictionaryCategoryMigration")).mid(logged), QStringList{c.log});
    }
}

TEST_F(DictionaryCategoryMigrationTest, AStoredRowOfTheSameNameTakesTheRunsValues)
{
    auto stale = std::make_shared<DictionaryCategoryMeta>(QStringLiteral("人名"), QStringLiteral("old"), QStringLiteral("x"));
    stale->setIsDeleted(true);
    context().insert(stale);
    context().save();
    m_clock->advance(std::chrono::hours(2));
    run();
    EXPECT_EQ(storedRows(), allBuiltIns);
    EXPECT_EQ(stale->updatedAt(), m_clock->now());
}

TEST_F(DictionaryCategoryMigrationTest, ASecondStartDoesNothing)
{
    run();
    m_defaults->set(iconsKey, QVariantMap{{QStringLiteral("Z"), QStringLiteral("star")}});
    const int logged = int(m_log.messages(QStringLiteral("DictionaryCategoryMigration")).size());
    run();
    EXPECT_EQ(storedRows(), allBuiltIns);
    EXPECT_TRUE(m_defaults->hasStoredValue(iconsKey));
    EXPECT_EQ(m_log.messages(QStringLiteral("DictionaryCategoryMigration")).size(), logged);
}

TEST_F(DictionaryCategoryMigrationTest, AFailedSaveKeepsTheKeysAndTheNextStartRetries)
{
    const QVariantMap icons{{QStringLiteral("X"), QStringLiteral("star")}};
    const QVariantMap renames{{QStringLiteral("人名"), QStringLiteral("X")}};
    m_defaults->set(iconsKey, icons);
    m_defaults->set(renamesKey, renames);
    ASSERT_TRUE(injectSaveFailure());

    run();
    EXPECT_TRUE(storedRows().isEmpty());
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(m_defaults->object(iconsKey).toMap(), icons);
    EXPECT_EQ(m_defaults->object(renamesKey).toMap(), renames);
    EXPECT_FALSE(m_defaults->boolForKey(completedKey));
    EXPECT_FALSE(m_log.messages(QStringLiteral("DictionaryCategoryMigration")).contains(
        QStringLiteral("Migration complete: 1 icons, 1 renames")));

    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER injected", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    run();
    EXPECT_EQ(storedRows().size(), 6);
    EXPECT_TRUE(m_defaults->boolForKey(completedKey));
}
