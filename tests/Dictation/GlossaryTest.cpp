#include "Dictation/Glossary.h"
#include "Dictation/RemoteDictionaryResponse.h"
#include "Dictation/SystemDictionary.h"

#include "Support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using vantu::Glossary;
using vantu::RemoteDictionaryGroup;
using vantu::RemoteDictionaryResponse;
using vantu::SystemDictionary;
using vantu::VocabularyGroup;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

QString builtInPromptLine()
{
    QFile file(vantu::test::testDataPath(QStringLiteral("Dictation/built-in-glossary-line.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

TEST(SystemDictionary, HasTheSixBuiltInGroupsIn166Words)
{
    const QList<SystemDictionary::Group>& groups = SystemDictionary::groups();
    QStringList categories;
    QList<qsizetype> sizes;
    for (const auto& group : groups) {
        categories.append(group.category);
        sizes.append(group.words.size());
    }
    EXPECT_EQ(categories, (QStringList{s("AI 模型"), s("AI 產品"), s("開發工具"), s("開發流程"), s("術語"), s("語音 AI")}));
    EXPECT_EQ(sizes, (QList<qsizetype>{22, 42, 46, 10, 38, 8}));
    EXPECT_EQ(&SystemDictionary::groups(), &groups); // built once
}

TEST(Glossary, BuiltInPromptLineListsTheSystemWordsInOrder)
{
    const QString expected = builtInPromptLine();
    ASSERT_FALSE(expected.isEmpty());
    const QStringList systemWords = Glossary::wordsOf(Glossary::systemGroups(std::nullopt));
    EXPECT_EQ(systemWords.size(), 166);
    EXPECT_EQ(Glossary::promptLine(Glossary::mergeVocabulary(systemWords, {})), expected);
    EXPECT_TRUE(expected.startsWith(QStringLiteral("Glossary: Claude, Opus, Sonnet, ")));

    // User words follow the whole system dictionary, without repeats.
    const QStringList userWords = {s("Zeta"), s("GitHub"), s("github"), s("Zeta"), s("alpha")};
    EXPECT_EQ(Glossary::promptLine(Glossary::mergeVocabulary(systemWords, userWords)),
              expected + QStringLiteral(", Zeta, github, alpha"));
}

TEST(Glossary, DownloadedGroupsReplaceTheBuiltInOnesCompletely)
{
    EXPECT_EQ(Glossary::systemGroups(std::nullopt), SystemDictionary::groups());
    EXPECT_TRUE(Glossary::systemGroups(QList<RemoteDictionaryGroup>{}).isEmpty());
    const QList<RemoteDictionaryGroup> downloaded = {{s("B"), {s("x"), s("y")}}, {s("A"), {}}};
    EXPECT_EQ(Glossary::systemGroups(downloaded),
              (QList<SystemDictionary::Group>{{s("B"), {s("x"), s("y")}}, {s("A"), {}}}));

    // A download with no groups and no user words: no words, no prompt line.
    const QStringList none = Glossary::mergeVocabulary(Glossary::wordsOf(Glossary::systemGroups(QList<RemoteDictionaryGroup>{})), {});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(Glossary::promptLine(none), std::nullopt);
    EXPECT_EQ(Glossary::promptLine({s("A"), s("B"), s("C")}), s("Glossary: A, B, C"));
}

TEST(Glossary, MergeKeepsFirstOccurrencesUnderCanonicalEquivalence)
{
    const QString composed = s("Caf\u00e9");
    const QString decomposed = s("Cafe\u0301");
    EXPECT_EQ(Glossary::mergeVocabulary({composed, s("B"), composed}, {s("b"), decomposed, s("A")}),
              (QStringList{composed, s("B"), s("b"), s("A")}));
    // Nothing is trimmed: a word with a space is a word of its own.
    EXPECT_EQ(Glossary::mergeVocabulary({s("A")}, {s(" A")}), (QStringList{s("A"), s(" A")}));
}

TEST(Glossary, GroupsUserWordsIntoSystemUserAndUncategorisedGroups)
{
    using Row = Glossary::UserWord;
    const QList<SystemDictionary::Group> system = {
        {s("AI 模型"), {s("Claude"), s("GitHub")}},
        {s("工具"), {s("GitHub"), s("Vite")}}, // repeats inside the system dictionary stay
    };
    struct Case {
        const char* name;
        QList<Row> rows;
        QList<VocabularyGroup> expected;
    };
    const QList<VocabularyGroup> systemAsIs = {{s("AI 模型"), {s("Claude"), s("GitHub")}},
                                                {s("工具"), {s("GitHub"), s("Vite")}}};
    const QList<Case> cases = {
        {"no user words", {}, systemAsIs},
        {"X, none, Y, X in creation order",
         {{s("first"), s("X")}, {s("second"), std::nullopt}, {s("third"), s("Y")}, {s("fourth"), s("X")}},
         systemAsIs + QList<VocabularyGroup>{{s("X"), {s("first"), s("fourth")}}, {s("Y"), {s("third")}},
                                            {std::nullopt, {s("second")}}}},
        {"empty category is uncategorised",
         {{s("a"), s("")}, {s("b"), std::nullopt}},
         systemAsIs + QList<VocabularyGroup>{{std::nullopt, {s("a"), s("b")}}}},
        {"word equal to a system word stays in its system group only",
         {{s("GitHub"), s("X")}, {s("Vite"), std::nullopt}},
         systemAsIs},
        {"lower-case github is a word of its own",
         {{s("github"), std::nullopt}},
         systemAsIs + QList<VocabularyGroup>{{std::nullopt, {s("github")}}}},
        {"filed under a system category joins that group",
         {{s("Mistral"), s("AI 模型")}},
         {{s("AI 模型"), {s("Claude"), s("GitHub"), s("Mistral")}}, {s("工具"), {s("GitHub"), s("Vite")}}}},
        {"repeated user word kept once, in its first place",
         {{s("dup"), s("X")}, {s("dup"), s("Y")}, {s("other"), s("Y")}},
         systemAsIs + QList<VocabularyGroup>{{s("X"), {s("dup")}}, {s("Y"), {s("other")}}}},
        {"categories compare case-sensitively and untrimmed",
         {{s("a"), s("x")}, {s("b"), s("X")}, {s("c"), s(" X")}},
         systemAsIs + QList<VocabularyGroup>{{s("x"), {s("a")}}, {s("X"), {s("b")}}, {s(" X"), {s("c")}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Glossary::groupVocabulary(system, c.rows), c.expected);
    }
}

TEST(Glossary, LaterSystemGroupOfTheSameNameReceivesUserWords)
{
    const QList<SystemDictionary::Group> system = {{s("A"), {s("one")}}, {s("B"), {s("two")}}, {s("A"), {s("three")}}};
    const QList<VocabularyGroup> expected = {{s("A"), {s("one")}}, {s("B"), {s("two")}}, {s("A"), {s("three"), s("mine")}}};
    EXPECT_EQ(Glossary::groupVocabulary(system, {{s("mine"), s("A")}}), expected);

    // Without system groups and user words the result is empty; with user words only, just theirs.
    EXPECT_TRUE(Glossary::groupVocabulary({}, {}).isEmpty());
    EXPECT_EQ(Glossary::groupVocabulary({}, {{s("w"), std::nullopt}}), (QList<VocabularyGroup>{{std::nullopt, {s("w")}}}));
    EXPECT_EQ(Glossary::wordsOf(expected), (QStringList{s("one"), s("two"), s("three"), s("mine")}));
}

TEST(Glossary, CategoryNamesAreUniqueAndSortedByCodePoint)
{
    EXPECT_EQ(Glossary::sortedCategoryNames({s("b"), s("A"), s("b"), std::nullopt}), (QStringList{s("A"), s("b")}));
    EXPECT_EQ(Glossary::sortedCategoryNames({s("工具"), s(""), s("z"), s("Z"), s("\U0001F600"), s("\uFF21")}),
              (QStringList{s("Z"), s("z"), s("工具"), s("\uFF21"), s("\U0001F600")}));
}

TEST(RemoteDictionaryResponse, DecodesStrictly)
{
    const auto ok = RemoteDictionaryResponse::decode(
        R"({"version": 7, "extra": true, "groups": [{"category": "A", "words": ["x", "y"], "note": 1}, {"category": "B", "words": []}]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->version, 7);
    EXPECT_EQ(ok->groups, (QList<RemoteDictionaryGroup>{{s("A"), {s("x"), s("y")}}, {s("B"), {}}}));

    const auto empty = RemoteDictionaryResponse::decode(R"({"version": -3, "groups": []})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->version, -3);
    EXPECT_TRUE(empty->groups.isEmpty());

    const QList<std::pair<const char*, QByteArray>> refused = {
        {"not JSON", "not json"},
        {"trailing bytes", R"({"version": 1, "groups": []} x)"},
        {"array at the top", R"([{"version": 1, "groups": []}])"},
        {"no version", R"({"groups": []})"},
        {"no groups", R"({"version": 1})"},
        {"null version", R"({"version": null, "groups": []})"},
        {"fractional version", R"({"version": 1.5, "groups": []})"},
        {"version too large", R"({"version": 1e19, "groups": []})"},
        {"version as string", R"({"version": "1", "groups": []})"},
        {"groups not an array", R"({"version": 1, "groups": {}})"},
        {"group not an object", R"({"version": 1, "groups": ["A"]})"},
        {"group without words", R"({"version": 1, "groups": [{"category": "A"}]})"},
        {"group without category", R"({"version": 1, "groups": [{"words": []}]})"},
        {"category null", R"({"version": 1, "groups": [{"category": null, "words": []}]})"},
        {"word not a string", R"({"version": 1, "groups": [{"category": "A", "words": ["x", 2]}]})"},
        {"word null", R"({"version": 1, "groups": [{"category": "A", "words": [null]}]})"},
        {"empty body", ""},
    };
    for (const auto& [name, body] : refused) {
        QString error;
        EXPECT_EQ(RemoteDictionaryResponse::decode(body, &error), std::nullopt) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
}
