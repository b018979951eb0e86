// Pulled words, categories and modes merged into a store file: tombstones, the last-writer rule on
// the timestamp texts, and the binding sets of winning modes.
#include "SyncStoreTestBase.h"

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;

namespace {

// The local rows' time and texts around it.
const QDateTime localTime = utc(2025, 3, 1, 8, 15, 30, 123);
const QString sameText = QStringLiteral("2025-03-01T08:15:30.123Z");
const QString olderText = QStringLiteral("2025-03-01T08:15:30.122Z");
const QString newerText = QStringLiteral("2025-03-01T08:15:30.124Z");
const QDateTime newerTime = utc(2025, 3, 1, 8, 15, 30, 124);

class SyncPullApplyTest : public SyncStoreTestBase {
protected:
    QDateTime now() { return m_clock->now(); }

    qint64 rows(const char* table) const
    {
        return rawCount(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table));
    }
};

// MARK: - Words and categories

// A word or a category row, reduced to what a pull may change: a word's category, or a category's
// icon and original name and its tombstone flag.
struct Row {
    std::optional<QString> detail;
    std::optional<QString> originalName;
    bool tombstone = false;
    QDateTime updatedAt;
    bool updatedNow = false; // expected rows only: `updatedAt` is the clock's now
};

Row row(const std::optional<QString>& detail, const std::optional<QString>& originalName = std::nullopt,
        bool tombstone = false, const QDateTime& updatedAt = {}, bool updatedNow = false)
{
    return Row{detail, originalName, tombstone, updatedAt, updatedNow};
}

struct DictionaryCase {
    const char* name;
    bool category; // else a word
    std::optional<Row> local;
    Row pulled; // `tombstone` = "isDeleted"
    QString pulledTime;
    std::optional<Row> expected; // none: no row
};

TEST_F(SyncPullApplyTest, WordsAndCategoriesFollowTombstonesAndTheLastWriterRule)
{
    const Row localWord = row(QStringLiteral("A"), std::nullopt, false, localTime);
    const Row localCategory = row(QStringLiteral("star"), QStringLiteral("工作"), false, localTime);
    const Row localTombstone = row(QStringLiteral("star"), QStringLiteral("工作"), true, localTime);
    const Row deletion = row(std::nullopt, std::nullopt, true);
    const Row wordB = row(QStringLiteral("B"));
    const Row iconTag = row(QStringLiteral("tag"));
    const QString unparsable = QStringLiteral("zzz");
    const QDateTime now;
    const DictionaryCase cases[] = {
        // words
        {"an equal text leaves the word", false, localWord, wordB, sameText, localWord},
        {"an older text leaves the word", false, localWord, wordB, olderText, localWord},
        {"a newer text wins", false, localWord, wordB, newerText, row(QStringLiteral("B"), std::nullopt, false, newerTime)},
        {"a newer entry without category uncategorises", false, localWord, row(std::nullopt), newerText,
         row(std::nullopt, std::nullopt, false, newerTime)},
        {"a newer deletion removes the word", false, localWord, deletion, newerText, std::nullopt},
        {"a deletion older than the local word leaves it", false, localWord, deletion, olderText, localWord},
        {"a deletion as old as the local word removes it", false, localWord, deletion, sameText, std::nullopt},
        {"a deletion of an unknown word does nothing", false, std::nullopt, deletion, newerText, std::nullopt},
        {"an unknown word is created", false, std::nullopt, wordB, olderText,
         row(QStringLiteral("B"), std::nullopt, false, utc(2025, 3, 1, 8, 15, 30, 122))},
        {"a greater unparsable text wins, stored as now", false, localWord, wordB, unparsable,
         row(QStringLiteral("B"), std::nullopt, false, now, true)},
        {"an earlier instant whose text sorts later wins", false, localWord, wordB,
         QStringLiteral("2025-03-01T23:00:00.000+23:00"), row(QStringLiteral("B"), std::nullopt, false, now, true)},
        {"a later instant whose text sorts earlier loses", false, localWord, wordB,
         QStringLiteral("2025-03-01 09:00:00.000Z"), localWord},
        {"an equal instant in another form is another text", false, localWord, wordB,
         QStringLiteral("2025-03-01T08:15:30.123+00:00"), localWord},
        // categories
        {"an older category entry leaves the row", true, localCategory, iconTag, olderText, localCategory},
        {"a newer category entry wins and clears the original name", true, localCategory, iconTag, newerText,
         row(QStringLiteral("tag"), std::nullopt, false, newerTime)},
        {"a deletion of an unknown category makes no row", true, std::nullopt,
         row(QStringLiteral("tag"), std::nullopt, true), newerText, std::nullopt},
        {"a deletion keeps the row as a tombstone with its fields", true, localCategory,
         row(QStringLiteral("tag"), QStringLiteral("other"), true), newerText,
         row(QStringLiteral("star"), QStringLiteral("工作"), true, newerTime)},
        {"a deletion older than the local category leaves it live", true, localCategory, deletion, olderText,
         localCategory},
        {"an older deletion still reaches a tombstone", true, localTombstone, deletion, olderText,
         row(QStringLiteral("star"), QStringLiteral("工作"), true, utc(2025, 3, 1, 8, 15, 30, 122))},
        {"a deletion with an unparsable time is stamped now", true, localCategory, deletion, unparsable,
         row(QStringLiteral("star"), QStringLiteral("工作"), true, now, true)},
        {"a newer live entry revives a tombstone", true, localTombstone, row(QStringLiteral("tag"), QStringLiteral("人名")),
         newerText, row(QStringLiteral("tag"), QStringLiteral("人名"), false, newerTime)},
        {"an older live entry leaves a tombstone", true, localTombstone, iconTag, olderText, localTombstone},
        {"an unknown category is created", true, std::nullopt, row(QStringLiteral("tag"), QStringLiteral("人名")),
         newerText, row(QStringLiteral("tag"), QStringLiteral("人名"), false, newerTime)},
    };

    for (const DictionaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTIONARYWORD; DELETE FROM ZDICTIONARYCATEGORYMETA;")));
        // A row kept over a deletion is marked for the next push: no case inherits that mark.
        m_manager.resetSyncState();
        const QString key = QStringLiteral("Key");
        QDateTime createdAt;
        if (c.local && !c.category) {
            createdAt = addWord(key, c.local->detail, c.local->updatedAt)->createdAt();
        } else if (c.local) {
            addCategory(key, c.local->originalName, *c.local->detail, c.local->tombstone, c.local->updatedAt);
        }
        context().save();
        m_clock->advance(std::chrono::minutes(1));

        if (c.category) {
            m_manager.applyPulledCategories({{key, c.pulled.originalName, c.pulled.detail.value_or(QString()),
                                              c.pulled.tombstone, c.pulledTime}},
                                            context());
        } else {
            m_manager.applyPulledWords({{key, c.pulled.detail, c.pulled.tombstone, c.pulledTime}}, context());
        }
        context().save();

        const QDateTime expectedTime = c.expected && c.expected->updatedNow ? m_clock->now() : c.expected ? c.expected->updatedAt : QDateTime();
        if (c.category) {
            const auto found = context().fetch<DictionaryCategoryMeta>();
            ASSERT_EQ(found.size(), c.expected ? 1 : 0);
            if (!c.expected)
                continue;
            EXPECT_EQ(found.first()->name(), key);
            EXPECT_EQ(found.first()->icon(), *c.expected->detail);
            EXPECT_EQ(found.first()->originalName(), c.expected->originalName);
            EXPECT_EQ(found.first()->isDeleted(), c.expected->tombstone);
            EXPECT_EQ(found.first()->updatedAt(), expectedTime);
        } else {
            const auto found = context().fetch<DictionaryWord>();
            ASSERT_EQ(found.size(), c.expected ? 1 : 0);
            if (!c.expected)
                continue;
            EXPECT_EQ(found.first()->word(), key);
            EXPECT_EQ(found.first()->category(), c.expected->detail);
            EXPECT_EQ(found.first()->updatedAt(), expectedTime);
            EXPECT_FALSE(found.first()->isAutoDetected());
            // A word keeps its creation time; a word made by the pull is created now.
            EXPECT_EQ(found.first()->createdAt(), c.local ? createdAt : m_clock->now());
        }
    }
}

TEST_F(SyncPullApplyTest, AnEntryMeetsTheRowAnEarlierEntryOfThePassCreated)
{
    // The first entry is the newer one: the second must lose against the row the first created
    // (merging both into one row would keep the second's values).
    m_manager.applyPulledWords({{QStringLiteral("Key"), QStringLiteral("first"), false, newerText},
                                {QStringLiteral("Key"), QStringLiteral("second"), false, olderText},
                                {QStringLiteral("Gone"), QStringLiteral("x"), false, olderText},
                                {QStringLiteral("Gone"), std::nullopt, true, olderText}},
                               context());
    m_manager.applyPulledCategories({{QStringLiteral("Cat"), std::nullopt, QStringLiteral("first"), false, newerText},
                                     {QStringLiteral("Cat"), std::nullopt, QStringLiteral("second"), false, olderText},
                                     {QStringLiteral("Dead"), std::nullopt, QStringLiteral("icon"), false, olderText},
                                     {QStringLiteral("Dead"), std::nullopt, QStringLiteral("other"), true, olderText}},
                                    context());
    context().save();

    const auto words = context().fetch<DictionaryWord>();
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words.first()->category(), QStringLiteral("first"));
    EXPECT_EQ(words.first()->updatedAt(), newerTime);
    const auto categories = context().fetch<DictionaryCategoryMeta>();
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories.at(0)->icon(), QStringLiteral("first"));
    EXPECT_EQ(categories.at(1)->name(), QStringLiteral("Dead"));
    EXPECT_TRUE(categories.at(1)->isDeleted());
    EXPECT_EQ(categories.at(1)->icon(), QStringLiteral("icon"));
}

// MARK: - Modes

const QString modeId = QStringLiteral("0F6D2C36-1B2A-4C1E-9E52-1D2B3C4D5E6F");

SyncModePull pulledMode(const QString& clientId, const QString& updatedAt)
{
    SyncModePull mode;
    mode.clientId = clientId;
    mode.name = QStringLiteral("Pulled");
    mode.customInstructions = QStringLiteral("pulled instructions");
    mode.isDefault = true;
    mode.isEnabled = false;
    mode.sortOrder = 9;
    mode.updatedAt = updatedAt;
    return mode;
}

QStringList bindingsOf(const DictationMode& mode)
{
    QStringList result;
    for (const auto& binding : mode.appBindings())
        result << binding->bundleID() + QLatin1Char('|') + binding->displayName();
    for (const auto& binding : mode.urlBindings())
        result << binding->pattern();
    return result;
}

TEST_F(SyncPullApplyTest, AWinningModeReplacesItsFieldsAndEveryBindingRow)
{
    auto local = addMode(modeId, QStringLiteral("Local"), localTime);
    local->setLanguageCode(QStringLiteral("ja"));
    local->setIconName(QStringLiteral("envelope"));
    local->setOutputLanguage(QStringLiteral("en"));
    local->setCreatedAt(utc(2020, 1, 1, 0, 0, 0));
    bindApp(local, QStringLiteral("code"), QStringLiteral("Code"));
    bindURL(local, QStringLiteral("example.com"));
    context().save();
    const auto oldApp = local->appBindings().value(0);
    const auto oldURL = local->urlBindings().value(0);
    ASSERT_TRUE(oldApp && oldURL);

    // The same bindings again, under the lower-case form of the id, without speech language or icon.
    SyncModePull entry = pulledMode(modeId.toLower(), newerText);
    entry.outputLanguage = QStringLiteral("de");
    entry.appBindings = {{QStringLiteral("code"), QStringLiteral("Code")}};
    entry.urlBindings = {{QStringLiteral("example.com")}};
    m_manager.applyPulledModes({entry}, context());
    context().save();

    const auto modes = context().fetch<DictationMode>();
    ASSERT_EQ(modes.size(), 1);
    const DictationMode& mode = *modes.first();
    EXPECT_EQ(mode.name(), QStringLiteral("Pulled"));
    EXPECT_EQ(mode.customInstructions(), QStringLiteral("pulled instructions"));
    EXPECT_EQ(mode.languageCode(), std::nullopt);
    EXPECT_EQ(mode.iconName(), std::nullopt);
    EXPECT_EQ(mode.outputLanguage(), QStringLiteral("de"));
    EXPECT_TRUE(mode.isDefault());
    EXPECT_FALSE(mode.isEnabled());
    EXPECT_EQ(mode.sortOrder(), 9);
    EXPECT_EQ(mode.updatedAt(), newerTime);
    EXPECT_EQ(mode.createdAt(), utc(2020, 1, 1, 0, 0, 0));
    EXPECT_EQ(bindingsOf(mode), (QStringList{QStringLiteral("code|Code"), QStringLiteral("example.com")}));
    EXPECT_EQ(rows("ZAPPBINDING"), 1);
    EXPECT_EQ(rows("ZURLBINDING"), 1);
    // Equal bindings are not kept: the old rows were deleted and new ones made.
    EXPECT_TRUE(oldApp->isRemoved());
    EXPECT_TRUE(oldURL->isRemoved());
    EXPECT_NE(mode.appBindings().first(), oldApp);
    EXPECT_NE(mode.urlBindings().first(), oldURL);
}

TEST_F(SyncPullApplyTest, ModesFollowTombstonesTheLastWriterRuleAndValidIds)
{
    struct Case {
        const char* name;
        QString clientId;
        QString updatedAt;
        bool isDeleted;
        const char* expectedName; // null: the mode is gone
    };
    const Case cases[] = {
        {"an older entry leaves the mode", modeId, olderText, false, "Local"},
        {"an equal entry leaves the mode", modeId, sameText, false, "Local"},
        {"a newer entry in lower case wins", modeId.toLower(), newerText, false, "Pulled"},
        {"a newer deletion removes the mode", modeId.toLower(), newerText, true, nullptr},
        {"a deletion older than the local mode leaves it", modeId.toLower(), olderText, true, "Local"},
        {"a deletion of another id does nothing", QStringLiteral("11111111-2222-4333-8444-555555555555"), newerText,
         true, "Local"},
        {"an id in braces is skipped", QLatin1Char('{') + modeId + QLatin1Char('}'), newerText, false, "Local"},
        {"an id without hyphens is skipped", QString(modeId).remove(QLatin1Char('-')), newerText, false, "Local"},
        {"an id with a non-hex digit is skipped", QString(modeId).replace(0, 1, QLatin1Char('G')), newerText, false,
         "Local"},
        {"an id with a hyphen out of place is skipped", QStringLiteral("0F6D2C361-B2A-4C1E-9E52-1D2B3C4D5E6F"),
         newerText, false, "Local"},
        {"an empty id is skipped", QString(), newerText, true, "Local"},
        {"a deletion under an invalid id is skipped", QStringLiteral("not-a-uuid"), newerText, true, "Local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTATIONMODE; DELETE FROM ZAPPBINDING;")));
        m_manager.resetSyncState();
        auto local = addMode(modeId, QStringLiteral("Local"), localTime);
        bindApp(local, QStringLiteral("code"), QStringLiteral("Code"));
        context().save();

        SyncModePull entry = pulledMode(c.clientId, c.updatedAt);
        entry.isDeleted = c.isDeleted;
        entry.appBindings = {{QStringLiteral("other"), QStringLiteral("Other")}};
        m_manager.applyPulledModes({entry}, context());
        context().save();

        const auto modes = context().fetch<DictationMode>();
        if (!c.expectedName) {
            EXPECT_TRUE(modes.isEmpty());
            EXPECT_EQ(rows("ZAPPBINDING"), 0) << "bindings go with their mode";
            continue;
        }
        ASSERT_EQ(modes.size(), 1);
        EXPECT_EQ(modes.first()->name(), QLatin1String(c.expectedName));
        EXPECT_EQ(modes.first()->id(), QUuid::fromString(modeId));
        EXPECT_EQ(bindingsOf(*modes.first()).size(), 1);
    }
}

TEST_F(SyncPullApplyTest, ANewModeIsCreatedNowWithThePulledTimeAndBindingsInOrder)
{
    SyncModePull entry = pulledMode(modeId.toLower(), newerText);
    entry.languageCode = QStringLiteral("ko");
    entry.iconName = QStringLiteral("star");
    entry.appBindings = {{QStringLiteral("b"), QStringLiteral("B")}, {QStringLiteral("a"), QStringLiteral("A")}};
    entry.urlBindings = {{QStringLiteral("z.example")}, {QStringLiteral("a.example")}};
    m_manager.applyPulledModes({entry}, context());
    context().save();

    const auto modes = context().fetch<DictationMode>();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.first()->id(), QUuid::fromString(modeId));
    EXPECT_EQ(modes.first()->createdAt(), now());
    EXPECT_EQ(modes.first()->updatedAt(), newerTime);
    EXPECT_EQ(modes.first()->languageCode(), QStringLiteral("ko"));
    EXPECT_EQ(modes.first()->iconName(), QStringLiteral("star"));
    EXPECT_EQ(bindingsOf(*modes.first()), (QStringList{QStringLiteral("b|B"), QStringLiteral("a|A"),
                                                       QStringLiteral("z.example"), QStringLiteral("a.example")}));
}

TEST_F(SyncPullApplyTest, ANewIdPulledTwiceGivesOneModeWithTheWinnersBindings)
{
    struct Case {
        const char* name;
        QString firstTime;
        QString secondTime;
        const char* winner;
    };
    const Case cases[] = {
        {"the second entry is newer", olderText, newerText, "second"},
        {"the second entry is older", newerText, olderText, "first"},
        {"both carry the same time", newerText, newerText, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rawExecute(QStringLiteral("DELETE FROM ZDICTATIONMODE; DELETE FROM ZAPPBINDING; DELETE FROM ZURLBINDING;")));
        SyncModePull first = pulledMode(modeId, c.firstTime);
        first.name = QStringLiteral("first");
        first.appBindings = {{QStringLiteral("first.app"), QStringLiteral("First")}};
        first.urlBindings = {{QStringLiteral("first.example")}};
        SyncModePull second = pulledMode(modeId.toLower(), c.secondTime);
        second.name = QStringLiteral("second");
        second.appBindings = {{QStringLiteral("second.app"), QStringLiteral("Second")}};
        m_manager.applyPulledModes({first, second}, context());
        ASSERT_NO_THROW(context().save());

        const QString winner = QLatin1String(c.winner);
        const auto modes = context().fetch<DictationMode>();
        ASSERT_EQ(modes.size(), 1);
        EXPECT_EQ(modes.first()->name(), winner);
        const QStringList expected = winner == QLatin1String("first")
                                         ? QStringList{QStringLiteral("first.app|First"), QStringLiteral("first.example")}
                                         : QStringList{QStringLiteral("second.app|Second")};
        EXPECT_EQ(bindingsOf(*modes.first()), expected);
        EXPECT_EQ(rows("ZAPPBINDING") + rows("ZURLBINDING"), expected.size()) << "no binding row of the loser stays";
    }
}

TEST_F(SyncPullApplyTest, AModeDeletedAndPulledAgainInOnePullIsCreatedAfreshAndSaves)
{
    // As a word deleted and pulled again in one pull is created again. Changing the deleted object
    // instead would make the whole save fail.
    auto local = addMode(modeId, QStringLiteral("Local"), localTime);
    bindApp(local, QStringLiteral("code"), QStringLiteral("Code"));
    context().save();
    SyncModePull gone = pulledMode(modeId, newerText);
    gone.isDeleted = true;
    SyncModePull back = pulledMode(modeId.toLower(), olderText);
    back.appBindings = {{QStringLiteral("x"), QStringLiteral("X")}};
    m_manager.applyPulledModes({gone, back}, context());
    ASSERT_NO_THROW(context().save());

    const auto modes = context().fetch<DictationMode>();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.first()->name(), QStringLiteral("Pulled"));
    EXPECT_EQ(bindingsOf(*modes.first()), QStringList{QStringLiteral("x|X")});
    EXPECT_EQ(rows("ZAPPBINDING"), 1);
}

TEST_F(SyncPullApplyTest, ThePassesLeaveEverythingPendingInTheContext)
{
    addWord(QStringLiteral("Key"), QStringLiteral("A"), localTime);
    addCategory(QStringLiteral("Cat"), std::nullopt, QStringLiteral("star"), false, localTime);
    auto local = addMode(modeId, QStringLiteral("Local"), localTime);
    bindApp(local, QStringLiteral("code"), QStringLiteral("Code"));
    context().save();
    ASSERT_FALSE(context().hasChanges());

    SyncModePull mode = pulledMode(modeId, newerText);
    mode.urlBindings = {{QStringLiteral("example.com")}};
    m_manager.applyPulledWords({{QStringLiteral("Key"), QStringLiteral("B"), false, newerText},
                                {QStringLiteral("New"), std::nullopt, false, newerText}},
                               context());
    m_manager.applyPulledCategories({{QStringLiteral("Cat"), std::nullopt, QStringLiteral("tag"), true, newerText}},
                                    context());
    m_manager.applyPulledModes({mode, pulledMode(QStringLiteral("11111111-2222-4333-8444-555555555555"), newerText)},
                               context());

    EXPECT_TRUE(context().hasChanges());
    // Another connection sees the file as it was before the passes.
    EXPECT_EQ(rows("ZDICTIONARYWORD"), 1);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYWORD WHERE ZCATEGORY = 'A'")), 1);
    EXPECT_EQ(rawCount(QStringLiteral("SELECT count(*) FROM ZDICTIONARYCATEGORYMETA WHERE ZISDELETED = 0")), 1);
    EXPECT_EQ(rows("ZDICTATIONMODE"), 1);
    EXPECT_EQ(rows("ZAPPBINDING"), 1);
    EXPECT_EQ(rows("ZURLBINDING"), 0);

    context().rollback();
    EXPECT_EQ(context().fetch<DictionaryWord>().first()->category(), QStringLiteral("A"));
    EXPECT_EQ(context().fetch<DictationMode>().size(), 1);
}

} // namespace

