// The dictionary's word list: selection, search, dropped words and the sort orders, over words of
// a store file; and the trimming of typed text.
#include "Features/Dictionary/DictionarySortOrder.h"
#include "Features/Dictionary/DictionaryViewModel.h"
#include "Features/Dictionary/TypedText.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

class WordListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("vantu.store")));
        m_container->mainContext().setAutosaveEnabled(false);
    }

    // Saved words, one second apart, oldest first: the screen's live query.
    void add(const char* word, std::optional<const char*> category = std::nullopt)
    {
        m_clock->advance(std::chrono::seconds(1));
        auto row = std::make_shared<DictionaryWord>(
            u(word), category ? std::optional<QString>(u(*category)) : std::nullopt, false);
        m_container->mainContext().insert(row);
        m_container->mainContext().save();
        m_words.append(row);
    }

    QStringList shown(const QString& searchText, const std::optional<QString>& filterCategory,
                      DictionarySortOrder order = DictionarySortOrder::oldestFirst,
                      const QSet<PersistentIdentifier>& dropped = {})
    {
        QStringList texts;
        for (const auto& word : DictionaryViewModel::filteredWords(m_words, searchText, dropped, filterCategory, order))
            texts.append(word->word());
        return texts;
    }

    ScopedTestClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
    DictionaryViewModel::Words m_words;
};

TEST_F(WordListTest, SelectionAndSearchPickTheWords)
{
    add("Alice", "人名");
    add("tabby", "");
    add("Vantu");
    add("Abacus", "人名 ");
    add("big table", "品牌 / 產品");
    add("ab", "人名");

    struct Case {
        const char* label;
        QString searchText;
        std::optional<QString> filterCategory;
        QStringList words;
    };
    const QList<Case> cases = {
        {"all words", u(""), std::nullopt, {u("Alice"), u("tabby"), u("Vantu"), u("Abacus"), u("big table"), u("ab")}},
        {"uncategorised: none or empty", u(""), u(""), {u("tabby"), u("Vantu")}},
        {"a category, exactly", u(""), u("人名"), {u("Alice"), u("ab")}},
        {"an unknown category", u(""), u("人"), {}},
        {"a search ignores the selection and case", u("aB"), u("人名"), {u("tabby"), u("Abacus"), u("big table"), u("ab")}},
        {"one space is a search", u(" "), std::nullopt, {u("big table")}},
        {"a search that finds nothing", u("zz"), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shown(c.searchText, c.filterCategory), c.words);
    }
}

TEST_F(WordListTest, DroppedWordsAreHiddenUnderEverySelectionAndSearch)
{
    add("Alice", "人名");
    add("Bob", "人名");
    add("Carol");
    const QSet<PersistentIdentifier> dropped = {m_words.at(0)->persistentModelID(), m_words.at(2)->persistentModelID()};

    for (const std::optional<QString>& selection : {std::optional<QString>(), std::optional<QString>(u("")),
                                                    std::optional<QString>(u("人名"))}) {
        for (const QString& search : {u(""), u("o"), u("a")}) {
            SCOPED_TRACE((selection ? selection->toStdString() : "all") + " / " + search.toStdString());
            const QStringList words = shown(search, selection, DictionarySortOrder::oldestFirst, dropped);
            EXPECT_FALSE(words.contains(u("Alice")));
            EXPECT_FALSE(words.contains(u("Carol")));
        }
    }
    EXPECT_EQ(shown(u(""), std::nullopt, DictionarySortOrder::oldestFirst, dropped), QStringList{u("Bob")});
}

TEST_F(WordListTest, SortOrdersAreStableAndNameOrdersIgnoreCase)
{
    add("banana");
    add("Apple");
    add("cherry");
    add("apple");
    add("Banana");

    struct Case {
        DictionarySortOrder order;
        QStringList words;
    };
    const QList<Case> cases = {
        {DictionarySortOrder::oldestFirst, {u("banana"), u("Apple"), u("cherry"), u("apple"), u("Banana")}},
        {DictionarySortOrder::newestFirst, {u("Banana"), u("apple"), u("cherry"), u("Apple"), u("banana")}},
        {DictionarySortOrder::nameAZ, {u("Apple"), u("apple"), u("banana"), u("Banana"), u("cherry")}},
        {DictionarySortOrder::nameZA, {u("cherry"), u("banana"), u("Banana"), u("Apple"), u("apple")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.rawValue().toStdString());
        EXPECT_EQ(shown(u(""), std::nullopt, c.order), c.words);
    }
}

TEST(DictionarySortOrderTest, MadeFromItsExactRawValues)
{
    struct Case {
        const char* raw;
        std::optional<DictionarySortOrder> order;
    };
    const QList<Case> cases = {
        {"newest", DictionarySortOrder::newestFirst}, {"oldest", DictionarySortOrder::oldestFirst},
        {"a-z", DictionarySortOrder::nameAZ},         {"z-a", DictionarySortOrder::nameZA},
        {"Newest", std::nullopt},                     {"A-Z", std::nullopt},
        {"newest ", std::nullopt},                    {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(DictionarySortOrder::fromRawValue(u(c.raw)), c.order);
    }
    for (const DictionarySortOrder order : DictionarySortOrder::allCases())
        EXPECT_EQ(DictionarySortOrder::fromRawValue(order.rawValue()), order);
    EXPECT_EQ(DictionarySortOrder::allCases(),
              (QList<DictionarySortOrder>{DictionarySortOrder::newestFirst, DictionarySortOrder::oldestFirst,
                                          DictionarySortOrder::nameAZ, DictionarySortOrder::nameZA}));
}

TEST(DictionarySortOrderTest, LabelsFollowTheInterfaceLanguage)
{
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
    EXPECT_EQ(DictionarySortOrder(DictionarySortOrder::newestFirst).label(), u("最新優先"));
    EXPECT_EQ(DictionarySortOrder(DictionarySortOrder::nameZA).label(), u("名稱 Z → A"));
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), u("en"));
    EXPECT_EQ(DictionarySortOrder(DictionarySortOrder::newestFirst).label(), u("Newest first"));
    EXPECT_EQ(DictionarySortOrder(DictionarySortOrder::nameZA).label(), u("Name Z → A"));
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
}

TEST(TypedTextTest, TrimsTabsAndSpaceSeparatorsButNotLineBreaks)
{
    struct Case {
        const char* typed;
        const char* trimmed;
    };
    const QList<Case> cases = {
        {"  人名  ", "人名"},
        {"\u3000\t人名\u00a0\u2003", "人名"},
        {"人 名", "人 名"},
        {"\n人名\n", "\n人名\n"},
        {" \n人名\r\n\t", "\n人名\r\n"},
        {"\u3000 \t", ""},
        {"", ""},
        {"\u200b人名", "\u200b人名"},  // a zero-width space is a format character, not a space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TypedText::trimmed(u(c.typed)), u(c.trimmed));
    }
}

} // namespace
