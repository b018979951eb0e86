// The glossary over the store: user words oldest first, merged after the system dictionary,
// grouped by category; a store that cannot be read counts as no words.
#include "Dictation/Glossary.h"

#include "Models/DictationRecord.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <qcorotask.h>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QString builtInPromptLine()
{
    QFile file(test::testDataPath(QStringLiteral("Dictation/built-in-glossary-line.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

QList<VocabularyGroup> builtInGroups()
{
    QList<VocabularyGroup> groups;
    for (const auto& group : SystemDictionary::groups())
        groups.append({group.category, group.words});
    return groups;
}

class GlossaryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<ModelContainer>(vantuSchema(), m_dir.filePath(QStringLiteral("store.sqlite")));
    }

    ModelContext& context() { return m_container->mainContext(); }

    // Words inserted in the given order, created at the given minute of the day.
    void addWords(const QList<std::tuple<QString, std::optional<QString>, int>>& words)
    {
        for (const auto& [word, category, minute] : words) {
            auto row = std::make_shared<DictionaryWord>(word, category, false);
            row->setCreatedAt(QDateTime(QDate(2026, 1, 5), QTime(9, minute)));
            context().insert(row);
        }
        context().save();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
};

} // namespace

TEST_F(GlossaryStoreTest, FreshStoreUsesTheBuiltInDictionary)
{
    const QString expected = builtInPromptLine();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(Glossary::fetchUserWords(context()).isEmpty());
    EXPECT_EQ(QCoro::waitFor(Glossary::glossaryPromptLine(context())), expected);
    EXPECT_EQ(QCoro::waitFor(Glossary::mergedVocabulary(context())).size(), 166);
    EXPECT_EQ(QCoro::waitFor(Glossary::systemDictionaryWords()).size(), 166);
    EXPECT_EQ(QCoro::waitFor(Glossary::systemDictionaryGroups()), SystemDictionary::groups());
    EXPECT_EQ(QCoro::waitFor(Glossary::groupedVocabulary(context())), builtInGroups());
    EXPECT_TRUE(Glossary::categoryNames(context()).isEmpty());
}

TEST_F(GlossaryStoreTest, UserWordsFollowOldestFirstWithoutRepeats)
{
    // Inserted out of age order: the glossary orders by creation time.
    addWords({
        {QStringLiteral("fourth"), QStringLiteral("X"), 40},
        {QStringLiteral("first"), QStringLiteral("X"), 10},
        {QStringLiteral("third"), QStringLiteral("Y"), 30},
        {QStringLiteral("second"), std::nullopt, 20},
        {QStringLiteral("GitHub"), QStringLiteral("Y"), 25},       // a system word
        {QStringLiteral("Mistral2"), QStringLiteral("AI 模型"), 35}, // a system category
        {QStringLiteral("blank"), QStringLiteral(""), 45},
    });
    EXPECT_EQ(Glossary::fetchUserWords(context()),
              (QStringList{"first", "second", "GitHub", "third", "Mistral2", "fourth", "blank"}));
    EXPECT_EQ(QCoro::waitFor(Glossary::glossaryPromptLine(context())),
              builtInPromptLine() + QStringLiteral(", first, second, third, Mistral2, fourth, blank"));

    QList<VocabularyGroup> expected = builtInGroups();
    expected[0].words.append(QStringLiteral("Mistral2"));
    expected.append({QStringLiteral("X"), {QStringLiteral("first"), QStringLiteral("fourth")}});
    expected.append({QStringLiteral("Y"), {QStringLiteral("third")}});
    expected.append({std::nullopt, {QStringLiteral("second"), QStringLiteral("blank")}});
    EXPECT_EQ(QCoro::waitFor(Glossary::groupedVocabulary(context())), expected);

    EXPECT_EQ(Glossary::categoryNames(context()), (QStringList{QStringLiteral("AI 模型"), QStringLiteral("X"), QStringLiteral("Y")}));
}

TEST_F(GlossaryStoreTest, CategoryNamesSortUpperCaseFirst)
{
    addWords({{QStringLiteral("a"), QStringLiteral("b"), 1}, {QStringLiteral("c"), QStringLiteral("A"), 2},
              {QStringLiteral("d"), QStringLiteral("b"), 3}, {QStringLiteral("e"), std::nullopt, 4}});
    EXPECT_EQ(Glossary::categoryNames(context()), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
}

TEST(GlossaryUnreadableStore, CountsAsNoUserWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ModelContainer container(Schema(QStringLiteral("1.0.0"), {&DictationRecord::entityDescription()}),
                             dir.filePath(QStringLiteral("other.sqlite")));
    EXPECT_TRUE(Glossary::fetchUserWords(container.mainContext()).isEmpty());
    EXPECT_TRUE(Glossary::categoryNames(container.mainContext()).isEmpty());
    EXPECT_EQ(QCoro::waitFor(Glossary::mergedVocabulary(container.mainContext())).size(), 166);
}
