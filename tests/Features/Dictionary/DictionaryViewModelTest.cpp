// The dictionary's operations on a store file: what each leaves in the file (read after reopening
// it), what it reports to sync, and the category list it leaves behind.
#include "Features/Dictionary/DictionaryViewModel.h"
#include "Models/CategoryRows.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictationRecord.h"
#include "Models/DictionaryCategoryMeta.h"
#include "Models/DictionaryCategoryMigration.h"
#include "Models/DictionaryCategoryStore.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/FullDiskVfs.h"
#include "Models/VantuSchema.h"
#include "Support/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

std::optional<QString> category(const char* name)
{
    return u(name);
}

const QStringList sixBuiltIns = {u("人名"), u("品牌 / 產品"), u("客戶 / 廠商"), u("技術 / 專業"), u("地點"), u("專案")};

QStringList builtInsThen(const QStringList& others)
{
    return sixBuiltIns + others;
}

struct Report {
    enum Kind { wordDirty, wordDeleted, categoryDirty, categoryDeleted } kind;
    QString value;
    friend bool operator==(const Report&, const Report&) = default;
};

void PrintTo(const Report& report, std::ostream* os)
{
    static const char* names[] = {"wordDirty", "wordDeleted", "categoryDirty", "categoryDeleted"};
    *os << names[report.kind] << "(" << report.value.toStdString() << ")";
}

struct WordRow {
    QString word;
    std::optional<QString> category;
    QDateTime createdAt;
    QDateTime updatedAt;
};

class DictionaryViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("vantu.store"));
        reopen();
        m_model.setNeighbours({
            [this](const QString& text) { m_reports.append({Report::wordDirty, text}); },
            [this](const QString& text) { m_reports.append({Report::wordDeleted, text}); },
            [this](const QString& name) { m_reports.append({Report::categoryDirty, name}); },
            [this](const QString& name) { m_reports.append({Report::categoryDeleted, name}); },
        });
    }

    // Closes the store and opens the file again: only what was saved is there.
    void reopen()
    {
        m_container.reset();
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_path);
        context().setAutosaveEnabled(false);
    }

    ModelContext& context() { return m_container->mainContext(); }

    std::shared_ptr<DictionaryWord> addWord(const char* text, const std::optional<QString>& wordCategory = std::nullopt)
    {
        m_clock->advance(std::chrono::seconds(1));
        auto word = std::make_shared<DictionaryWord>(u(text), wordCategory, false);
        context().insert(word);
        context().save();
        return word;
    }

    void addCategoryRow(const char* name, std::optional<const char*> originalName, const char* icon, bool isDeleted)
    {
        auto row = std::make_shared<DictionaryCategoryMeta>(
            u(name), originalName ? std::optional<QString>(u(*originalName)) : std::nullopt, u(icon));
        row->setIsDeleted(isDeleted);
        context().insert(row);
        context().save();
    }

    void runMigration()
    {
        UserDefaults defaults(m_dir.filePath(QStringLiteral("settings.json")));
        DictionaryCategoryMigration::runIfNeeded(context(), defaults);
    }

    std::shared_ptr<DictionaryWord> wordNamed(const char* text)
    {
        FetchDescriptor descriptor;
        descriptor.predicate = Predicate::equal(QStringLiteral("word"), u(text));
        const auto words = context().fetch<DictionaryWord>(descriptor);
        return words.isEmpty() ? nullptr : words.first();
    }

    QList<WordRow> storedWords()
    {
        auto reader = m_container->makeContext();
        QList<WordRow> rows;
        for (const auto& word : reader->fetch<DictionaryWord>())
            rows.append({word->word(), word->category(), word->createdAt(), word->updatedAt()});
        return rows;
    }

    QStringList storedWordTexts()
    {
        QStringList texts;
        for (const WordRow& row : storedWords())
            texts.append(row.word + QLatin1Char('/') + row.category.value_or(u("∅")));
        return texts;
    }

    QList<CategoryRow> storedCategories() { return storedCategoryRows(*m_container); }

    QStringList refreshed()
    {
        m_model.refreshCategories(context());
        return m_model.categories();
    }

    QStringList listOfANewViewModel()
    {
        DictionaryViewModel fresh;
        fresh.refreshCategories(context());
        return fresh.categories();
    }

    // The main context still saves and queries: a dictation recorded now is kept.
    void expectContextStillSaves()
    {
        context().insert(std::make_shared<DictationRecord>(u("raw"), u("polished"), 2.0, 8));
        EXPECT_NO_THROW(context().save());
        EXPECT_NO_THROW(context().fetch<DictionaryWord>());
        EXPECT_FALSE(context().hasChanges());
        auto reader = m_container->makeContext();
        EXPECT_EQ(reader->fetchCount<DictationRecord>(), 1);
    }

    ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<ModelContainer> m_container;
    DictionaryViewModel m_model;
    QList<Report> m_reports;
};

// MARK: - Category list

TEST_F(DictionaryViewModelTest, RefreshListsBuiltInsThenTheOtherCategoriesOnceEach)
{
    struct Case {
        const char* label;
        std::function<void()> arrange;
        QStringList categories;
    };
    const QList<Case> cases = {
        {"nothing stored", [] {}, sixBuiltIns},
        {"categories of words, in code-point order",
         [&] {
             addWord("z1", category("Zeta"));
             addWord("a1", category("Alpha"));
             addWord("p1", category("人名"));
             addWord("a2", category("Alpha"));
             addWord("b1", category("beta"));
             addWord("e1", category(""));
         },
         builtInsThen({u("Alpha"), u("Zeta"), u("beta")})},
        {"a category with a row and no word joins them",
         [&] { addCategoryRow("Mid", std::nullopt, "star", false); },
         builtInsThen({u("Alpha"), u("Mid"), u("Zeta"), u("beta")})},
        {"tombstoned names stay out",
         [&] {
             addCategoryRow("Zeta", std::nullopt, "folder", true);
             addCategoryRow("Gone", std::nullopt, "folder", true);
         },
         builtInsThen({u("Alpha"), u("Mid"), u("beta")})},
        {"a renamed built-in keeps its place and is not listed again",
         [&] {
             addCategoryRow("People", "人名", "person.fill", false);
             addWord("p2", category("People"));
         },
         QStringList{u("People")} + sixBuiltIns.mid(1) + QStringList{u("Alpha"), u("Mid"), u("beta"), u("人名")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.arrange();
        EXPECT_EQ(refreshed(), c.categories);
        reopen();
        EXPECT_EQ(listOfANewViewModel(), c.categories);
    }
}

TEST_F(DictionaryViewModelTest, RefreshAnnouncesOnlyAChangedList)
{
    QSignalSpy changed(&m_model, &DictionaryViewModel::categoriesChanged);
    m_model.refreshCategories(context());
    m_model.refreshCategories(context());
    EXPECT_EQ(changed.count(), 1);
    addWord("w", category("Foo"));
    m_model.refreshCategories(context());
    EXPECT_EQ(changed.count(), 2);
}

// MARK: - Words

TEST_F(DictionaryViewModelTest, AddingTrimsTheTextAndClearsThePrompt)
{
    struct Case {
        const char* typed;
        std::optional<QString> wordCategory;
        std::optional<QString> stored;  // none: nothing is added
    };
    const QList<Case> cases = {
        {"  人名  ", std::nullopt, u("人名")},
        {"\u3000\tVantu\t\u00a0", category("品牌 / 產品"), u("Vantu")},
        {"\nline\n", std::nullopt, u("\nline\n")},
        {"  \u3000\t", category("人名"), std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        context().removeAll<DictionaryWord>();
        context().save();
        m_reports.clear();
        m_model.setNewWord(u(c.typed));
        m_model.setNewWordCategory(c.wordCategory);

        m_model.addWord(context());

        reopen();
        const QList<WordRow> rows = storedWords();
        if (!c.stored) {
            EXPECT_TRUE(rows.isEmpty());
            EXPECT_TRUE(m_reports.isEmpty());
            EXPECT_EQ(m_model.newWord(), u(c.typed));
            EXPECT_EQ(m_model.newWordCategory(), c.wordCategory);
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().word, *c.stored);
        EXPECT_EQ(rows.first().category, c.wordCategory);
        EXPECT_EQ(rows.first().createdAt, m_clock->now());
        EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDirty, *c.stored}}));
        EXPECT_EQ(m_model.newWord(), u(""));
        EXPECT_EQ(m_model.newWordCategory(), std::nullopt);
    }
}

TEST_F(DictionaryViewModelTest, AddingAnExistingTextLeavesOneWordWithTheNewValues)
{
    addWord("Vantu", category("品牌 / 產品"));
    addWord("other");
    m_clock->advance(std::chrono::hours(1));

    m_model.setNewWord(u(" Vantu "));
    m_model.addWord(context());

    reopen();
    EXPECT_EQ(storedWordTexts(), (QStringList{u("Vantu/∅"), u("other/∅")}));
    EXPECT_EQ(storedWords().first().createdAt, m_clock->now());
    expectContextStillSaves();
}

TEST_F(DictionaryViewModelTest, AssigningACategoryStampsAndReportsTheWordEvenWhenUnchanged)
{
    addWord("Alice", category("人名"));
    auto word = wordNamed("Alice");
    for (const std::optional<QString>& target : {category("人名"), category("Friends"), std::optional<QString>()}) {
        SCOPED_TRACE(target.value_or(u("none")).toStdString());
        m_reports.clear();
        m_clock->advance(std::chrono::minutes(1));
        m_model.assignCategory(word, target);
        EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDirty, u("Alice")}}));
        const QList<WordRow> rows = storedWords();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().category, target);
        EXPECT_EQ(rows.first().updatedAt, m_clock->now());
    }
}

TEST_F(DictionaryViewModelTest, RenamingAWordReportsTheOldTextGoneAndTheNewOneChanged)
{
    addWord("Alise", category("人名"));
    auto word = wordNamed("Alise");

    for (const char* unchanged : {"Alise", " Alise\t", "\u3000", ""}) {
        m_model.renameWord(word, u(unchanged));
        EXPECT_TRUE(m_reports.isEmpty()) << unchanged;
    }
    m_clock->advance(std::chrono::minutes(1));
    m_model.renameWord(word, u(" Alice "));

    EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDeleted, u("Alise")}, {Report::wordDirty, u("Alice")}}));
    reopen();
    const QList<WordRow> rows = storedWords();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().word, u("Alice"));
    EXPECT_EQ(rows.first().category, category("人名"));
    EXPECT_EQ(rows.first().updatedAt, m_clock->now());
}

TEST_F(DictionaryViewModelTest, RenamingAWordOntoAnotherWordMergesThem)
{
    addWord("Alice", category("Friends"));
    const QDateTime aliceCreated = m_clock->now();
    addWord("alice", category("人名"));
    addWord("Bob");
    m_clock->advance(std::chrono::minutes(1));

    m_model.renameWord(wordNamed("alice"), u("Alice"));

    EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDeleted, u("alice")}, {Report::wordDirty, u("Alice")}}));
    expectContextStillSaves();
    reopen();
    const QList<WordRow> rows = storedWords();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).word, u("Alice"));
    EXPECT_EQ(rows.at(0).category, category("人名"));
    EXPECT_EQ(rows.at(0).createdAt, aliceCreated);
    EXPECT_EQ(rows.at(0).updatedAt, m_clock->now());
    EXPECT_EQ(rows.at(1).word, u("Bob"));
}

TEST_F(DictionaryViewModelTest, DeletingAWordRemovesItsRowAndReportsItsText)
{
    addWord("Alice");
    addWord("Bob");
    m_model.deleteWord(wordNamed("Alice"), context());

    EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDeleted, u("Alice")}}));
    reopen();
    EXPECT_EQ(storedWordTexts(), QStringList{u("Bob/∅")});
}

// MARK: - Categories

TEST_F(DictionaryViewModelTest, DeletingACategoryUncategorisesItsWordsAndKeepsTheSelection)
{
    addWord("Alice", category("Friends"));
    addWord("Bob", category("Friends"));
    addWord("Carol", category(""));
    addWord("Dave", category("Work"));
    m_model.setFilterCategory(u("Friends"));
    m_clock->advance(std::chrono::minutes(1));

    m_model.deleteCategory(u("Friends"), context());

    EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDirty, u("Alice")},
                                        {Report::wordDirty, u("Bob")},
                                        {Report::categoryDeleted, u("Friends")}}));
    EXPECT_EQ(m_model.filterCategory(), category("Friends"));
    EXPECT_EQ(m_model.categories(), builtInsThen({u("Work")}));
    reopen();
    EXPECT_EQ(storedWordTexts(), (QStringList{u("Alice/∅"), u("Bob/∅"), u("Carol/"), u("Dave/Work")}));
    EXPECT_EQ(storedWords().first().updatedAt, m_clock->now());
    EXPECT_TRUE(storedCategories().isEmpty()) << "a category without a row needs no tombstone";
}

TEST_F(DictionaryViewModelTest, DeletingACategoryTombstonesItsRow)
{
    struct Case {
        const char* label;
        std::function<void()> arrange;
        QString deleted;
        QList<CategoryRow> rows;
    };
    const QList<Case> cases = {
        {"a built-in without a row", [] {}, u("人名"), {{u("人名"), u("人名"), u("person.fill"), true}}},
        {"a renamed built-in", [&] { addCategoryRow("People", "人名", "star", false); }, u("People"),
         {{u("People"), u("人名"), u("person.fill"), true}}},
        {"a user category's row", [&] { addCategoryRow("Foo", std::nullopt, "star", false); }, u("Foo"),
         {{u("Foo"), std::nullopt, u("folder"), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        context().removeAll<DictionaryCategoryMeta>();
        context().save();
        c.arrange();
        m_model.deleteCategory(c.deleted, context());
        EXPECT_FALSE(m_model.categories().contains(c.deleted));
        reopen();
        EXPECT_EQ(storedCategories(), c.rows);
        EXPECT_FALSE(listOfANewViewModel().contains(c.deleted));
    }
}

TEST_F(DictionaryViewModelTest, RenamingABuiltInCategoryKeepsItsPlaceUnderTheNewName)
{
    for (const bool migrated : {false, true}) {
        SCOPED_TRACE(migrated ? "after the migration" : "without rows");
        context().removeAll<DictionaryCategoryMeta>();
        context().removeAll<DictionaryWord>();
        context().save();
        if (migrated)
            runMigration();
        addWord("Alice", category("人名"));
        addWord("Bob", category("地點"));
        m_model.setFilterCategory(u("人名"));
        m_reports.clear();

        m_model.renameCategory(u("人名"), u("\u3000People "), context());

        EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDirty, u("Alice")},
                                            {Report::categoryDeleted, u("人名")},
                                            {Report::categoryDirty, u("People")}}));
        EXPECT_EQ(m_model.filterCategory(), category("People"));
        const QStringList expected = QStringList{u("People")} + sixBuiltIns.mid(1);
        EXPECT_EQ(m_model.categories(), expected);
        reopen();
        EXPECT_EQ(storedWordTexts(), (QStringList{u("Alice/People"), u("Bob/地點")}));
        QList<CategoryRow> peopleRows;
        for (const CategoryRow& row : storedCategories()) {
            if (row.name == u("People") || row.name == u("人名"))
                peopleRows.append(row);
        }
        EXPECT_EQ(peopleRows, (QList<CategoryRow>{{u("People"), u("人名"), u("person.fill"), false}}));
        EXPECT_EQ(listOfANewViewModel(), expected);
        m_model.setFilterCategory(std::nullopt);
    }
}

TEST_F(DictionaryViewModelTest, RenamingACategoryToABlankOrItsOwnNameChangesNothing)
{
    addWord("Alice", category("Friends"));
    addCategoryRow("Friends", std::nullopt, "star", false);
    const QList<CategoryRow> before = storedCategories();
    for (const char* typed : {"Friends", "  Friends\u3000", "\t", ""}) {
        m_model.renameCategory(u("Friends"), u(typed), context());
        EXPECT_TRUE(m_reports.isEmpty()) << typed;
    }
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(storedCategories(), before);
    EXPECT_EQ(storedWordTexts(), QStringList{u("Alice/Friends")});
}

TEST_F(DictionaryViewModelTest, RenamingACategoryOntoAnotherMergesTheirRowsAndWords)
{
    struct Case {
        const char* label;
        std::function<void()> arrange;
        QString from;
        QList<CategoryRow> rows;
        QStringList categories;
    };
    const QList<Case> cases = {
        {"two user categories with rows",
         [&] {
             addCategoryRow("Foo", std::nullopt, "star", false);
             addCategoryRow("Bar", std::nullopt, "leaf", false);
         },
         u("Foo"),
         {{u("Foo"), std::nullopt, u("star"), true}, {u("Bar"), std::nullopt, u("leaf"), false}},
         builtInsThen({u("Bar")})},
        {"a migrated built-in onto a user category",
         [&] {
             runMigration();
             addCategoryRow("Bar", std::nullopt, "leaf", false);
         },
         u("人名"),
         {{u("人名"), std::nullopt, u("person.fill"), true}, {u("Bar"), u("人名"), u("person.fill"), false}},
         QStringList{u("Bar")} + sixBuiltIns.mid(1)},
        {"a renamed built-in onto a tombstone",
         [&] {
             addCategoryRow("Foo", "地點", "star", false);
             addCategoryRow("Bar", std::nullopt, "leaf", true);
         },
         u("Foo"),
         {{u("Foo"), std::nullopt, u("star"), true}, {u("Bar"), u("地點"), u("star"), false}},
         {u("人名"), u("品牌 / 產品"), u("客戶 / 廠商"), u("技術 / 專業"), u("Bar"), u("專案")}},
        {"a category without a row onto a tombstone",
         [&] { addCategoryRow("Bar", std::nullopt, "leaf", true); },
         u("Foo"),
         {{u("Bar"), std::nullopt, u("leaf"), false}},
         builtInsThen({u("Bar")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_reports.clear();
        context().removeAll<DictionaryCategoryMeta>();
        context().removeAll<DictionaryWord>();
        context().removeAll<DictationRecord>();
        context().save();
        c.arrange();
        addWord("from", c.from);
        addWord("to", category("Bar"));

        m_model.renameCategory(c.from, u("Bar"), context());

        EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDirty, u("from")},
                                            {Report::categoryDeleted, c.from},
                                            {Report::categoryDirty, u("Bar")}}));
        EXPECT_EQ(m_model.categories(), c.categories);
        expectContextStillSaves();
        reopen();
        QList<CategoryRow> rows = storedCategories();
        rows.removeIf([&](const CategoryRow& row) { return row.name != c.from && row.name != u("Bar"); });
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(storedWordTexts(), (QStringList{u("from/Bar"), u("to/Bar")}));
        EXPECT_EQ(listOfANewViewModel(), c.categories);
    }
}

TEST_F(DictionaryViewModelTest, AFailedSaveKeepsTheChangesPendingAndStillReportsThem)
{
    addWord("Alice", category("Friends"));
    {
        FullDiskVfs disk;
        reopen();  // connections opened from now on use the disk that can be full
        disk.setFull(true);

        m_model.renameCategory(u("Friends"), u("Pals"), context());

        EXPECT_GT(disk.refusedWrites(), 0);
        EXPECT_EQ(m_reports, (QList<Report>{{Report::wordDirty, u("Alice")},
                                            {Report::categoryDeleted, u("Friends")},
                                            {Report::categoryDirty, u("Pals")}}));
        EXPECT_TRUE(context().hasChanges());
        disk.setFull(false);
        EXPECT_NO_THROW(context().save());
        m_container.reset();
    }
    reopen();
    EXPECT_EQ(storedWordTexts(), QStringList{u("Alice/Pals")});
}

// MARK: - Categories the migration made, and categories without words

TEST_F(DictionaryViewModelTest, ADeletedMigratedBuiltInStaysOutOfTheList)
{
    runMigration();
    ASSERT_EQ(refreshed(), sixBuiltIns);

    m_model.deleteCategory(u("人名"), context());
    EXPECT_EQ(m_model.categories(), sixBuiltIns.mid(1));

    // A machine that pulls such a tombstone hides the category as well.
    auto pulled = std::make_shared<DictionaryCategoryMeta>(u("地點"), std::nullopt, u("map.fill"));
    pulled->setIsDeleted(true);
    context().insert(pulled);  // onto the migration's row of that name
    context().save();

    reopen();
    EXPECT_EQ(listOfANewViewModel(), (QStringList{u("品牌 / 產品"), u("客戶 / 廠商"), u("技術 / 專業"), u("專案")}));
}

TEST_F(DictionaryViewModelTest, ACategoryWithoutWordsIsListedUntilDeleted)
{
    addWord("Alice", category("Friends"));
    DictionaryCategoryStore::setIcon(u("star"), u("Empty"), context());
    EXPECT_EQ(refreshed(), builtInsThen({u("Empty"), u("Friends")}));
    reopen();
    EXPECT_EQ(listOfANewViewModel(), builtInsThen({u("Empty"), u("Friends")}));

    m_model.deleteCategory(u("Empty"), context());
    EXPECT_EQ(m_model.categories(), builtInsThen({u("Friends")}));
    EXPECT_EQ(m_reports, (QList<Report>{{Report::categoryDeleted, u("Empty")}}));
    reopen();
    EXPECT_EQ(listOfANewViewModel(), builtInsThen({u("Friends")}));
}

} // namespace
