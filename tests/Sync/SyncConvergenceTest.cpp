// Machines of one account edit words, categories, modes and the speech language, push and pull
// through the fake service's sync peer, and end with equal stores; conflicting edits end as the
// last-writer rule and the deletion rule say, on every machine.
#include "SyncPeerTestBase.h"

#include "Features/Modes/ModePreset.h"
#include "Foundation/SettingsKeys.h"

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

class SyncConvergenceTest : public SyncPeerTestBase {
protected:
    static QStringList words(SyncMachine& machine)
    {
        QStringList list;
        for (const auto& each : machine.context().fetch<DictionaryWord>())
            list << each->word();
        list.sort();
        return list;
    }
};

TEST_F(SyncConvergenceTest, TwoMachinesThatEditEverythingEndWithEqualStores)
{
    SyncMachine& a = machine(QStringLiteral("x-a"));
    SyncMachine& b = machine(QStringLiteral("x-b"));
    const auto round = [&] {
        settle();
        a.pull();
        b.pull();
    };

    // Words and categories from both sides.
    a.addCategory(QStringLiteral("Tech"), QStringLiteral("cpu"));
    a.addCategory(QStringLiteral("Names"), QStringLiteral("person"));
    a.addWord(QStringLiteral("Vantu"), QStringLiteral("Tech"));
    a.addWord(QStringLiteral("gamma"));
    b.addWord(QStringLiteral("Kowalczyk"), QStringLiteral("Names"));
    b.addWord(QStringLiteral("delta"));
    round();

    // Moved, deleted on the other machine, a category deleted; modes from templates and by hand,
    // bound to applications and hosts.
    a.moveWord(QStringLiteral("Vantu"), QStringLiteral("Names"));
    a.deleteCategory(QStringLiteral("Tech"));
    b.deleteWord(QStringLiteral("gamma"));
    const QUuid mail = b.modes().createMode(ModePreset::formalEmail, b.context());
    const QUuid english = b.modes().createMode(ModePreset::translateEnglish, b.context());
    const QUuid notes = b.modes().createCustomMode(QStringLiteral("Notes"), b.context());
    b.modes().addAppBinding(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), b.mode(notes), b.context());
    b.modes().addURLPattern(QStringLiteral(" Docs.Example.com\n"), b.mode(notes), b.context());
    round();
    ASSERT_TRUE(a.mode(notes)) << "the modes did not reach the other machine";

    // The other machine reorders them, changes the default and binds a host; the speech language.
    a.dragMode(notes, mail);
    a.modes().setDefault(a.mode(english), a.context());
    a.modes().addURLPattern(QStringLiteral("mail.example.com"), a.mode(mail), a.context());
    a.setSpeechLanguage(QStringLiteral("ja-JP"));
    round();

    // And back on the machine that made them: disabled, moved again, an application unbound.
    b.modes().toggleEnabled(b.mode(mail));
    b.dragMode(mail, english);
    b.modes().removeAppBinding(b.mode(notes)->appBindings().first(), b.context());
    round();

    expectSameStores(a, b);
    EXPECT_EQ(words(a), (QStringList{QStringLiteral("Kowalczyk"), QStringLiteral("Vantu"), QStringLiteral("delta")}));
    EXPECT_EQ(a.word(QStringLiteral("Vantu"))->category(), QStringLiteral("Names"));
    EXPECT_TRUE(a.category(QStringLiteral("Tech"))->isDeleted());
    EXPECT_TRUE(b.category(QStringLiteral("Tech"))->isDeleted());
    // The reorder, the default and the last moves arrived.
    for (SyncMachine* each : {&a, &b}) {
        EXPECT_EQ(each->mode(notes)->sortOrder(), 0);
        EXPECT_EQ(each->mode(english)->sortOrder(), 1);
        EXPECT_EQ(each->mode(mail)->sortOrder(), 2);
        EXPECT_TRUE(each->mode(english)->isDefault());
        EXPECT_FALSE(each->mode(mail)->isDefault());
        EXPECT_FALSE(each->mode(mail)->isEnabled());
        EXPECT_TRUE(each->mode(notes)->appBindings().isEmpty());
        EXPECT_EQ(each->mode(notes)->urlBindings().size(), 1);
        EXPECT_EQ(SettingsKeys::speechLanguage.value(each->defaults()), QStringLiteral("ja-JP"));
    }

    // Nothing pulled is pushed back.
    const int pushes = pushCount();
    m_clock->advance(1h);
    EXPECT_TRUE(waitUntil([&] { return quiet(); }));
    EXPECT_EQ(pushCount(), pushes);
}

TEST_F(SyncConvergenceTest, TheSameModeRenamedOnBothMachinesTakesTheLaterNameOnBoth)
{
    // Either push may reach the service first.
    for (const bool laterArrivesFirst : {false, true}) {
        SCOPED_TRACE(laterArrivesFirst ? "the later edit arrives first" : "the earlier edit arrives first");
        startAfresh();
        SyncMachine& a = machine(QStringLiteral("x-a"));
        SyncMachine& b = machine(QStringLiteral("x-b"));
        const QUuid id = b.modes().createCustomMode(QStringLiteral("Draft"), b.context());
        settle();
        a.pull();

        const int before = pushCount();
        a.renameMode(id, QStringLiteral("from A"));
        m_clock->advance(1s);
        b.renameMode(id, QStringLiteral("from B"));
        if (laterArrivesFirst) {
            // A second edit on A holds its push back past B's.
            m_clock->advance(1s);
            a.addWord(QStringLiteral("unrelated"));
        }
        settle();
        EXPECT_EQ(pushTokens(before), laterArrivesFirst ? (QList<QByteArray>{"x-b", "x-a"}) : (QList<QByteArray>{"x-a", "x-b"}));
        a.pull();
        b.pull();

        EXPECT_EQ(a.mode(id)->name(), QStringLiteral("from B"));
        EXPECT_EQ(b.mode(id)->name(), QStringLiteral("from B"));
        EXPECT_EQ(peer.mode(QStringLiteral("x"), id.toString(QUuid::WithoutBraces))->json.value(QStringLiteral("name")),
                  QStringLiteral("from B"));
        expectSameStores(a, b);
    }
}

TEST_F(SyncConvergenceTest, AWordDeletedOnOneMachineWhileTheOtherEditsItIsDeletedOnBoth)
{
    for (const bool deletionArrivesFirst : {false, true}) {
        SCOPED_TRACE(deletionArrivesFirst ? "the deletion arrives first" : "the edit arrives first");
        startAfresh();
        SyncMachine& a = machine(QStringLiteral("x-a"));
        SyncMachine& b = machine(QStringLiteral("x-b"));
        a.addWord(QStringLiteral("shared"));
        settle();
        b.pull();

        const int before = pushCount();
        a.moveWord(QStringLiteral("shared"), QStringLiteral("Names"));
        b.deleteWord(QStringLiteral("shared"));
        // A later mark holds one machine's push back past the other's.
        m_clock->advance(1s);
        (deletionArrivesFirst ? a : b).addWord(QStringLiteral("later"));
        settle();
        EXPECT_EQ(pushTokens(before), deletionArrivesFirst ? (QList<QByteArray>{"x-b", "x-a"}) : (QList<QByteArray>{"x-a", "x-b"}));
        a.pull();
        b.pull();

        EXPECT_FALSE(a.word(QStringLiteral("shared")));
        EXPECT_FALSE(b.word(QStringLiteral("shared")));
        EXPECT_TRUE(peer.word(QStringLiteral("x"), QStringLiteral("shared"))->isDeleted);
        expectSameStores(a, b);
    }
}

TEST_F(SyncConvergenceTest, AWordEditedOfflineAfterItsDeletionElsewhereSurvivesThePullAndReachesTheOtherMachine)
{
    SyncMachine& a = machine(QStringLiteral("x-a"));
    SyncMachine& b = machine(QStringLiteral("x-b"));
    a.addWord(QStringLiteral("shared"), QStringLiteral("Tech"));
    settle();
    b.pull();
    ASSERT_TRUE(b.word(QStringLiteral("shared")));

    // B deletes the word; then A, offline, moves it: its push fails and waits for a retry.
    b.deleteWord(QStringLiteral("shared"));
    settle();
    m_clock->advance(1s);
    service.enqueue("POST", pushPath, FakeResponse::json(503, "{}"));
    a.moveWord(QStringLiteral("shared"), QStringLiteral("Names"));
    m_clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return a.manager().consecutiveFailures() == 1 && !onTheWire(); }));

    // Back online, A pulls first: the deletion is older than A's unpushed move, so the word stays.
    a.pull();
    ASSERT_TRUE(a.word(QStringLiteral("shared"))) << "the pull destroyed the edit made offline";
    EXPECT_EQ(a.word(QStringLiteral("shared"))->category(), QStringLiteral("Names"));

    // The retry sends it, and B gets it back.
    m_clock->advance(6s);
    ASSERT_TRUE(waitUntil([&] { return quiet(); }));
    EXPECT_EQ(a.manager().consecutiveFailures(), 0);
    EXPECT_FALSE(peer.word(QStringLiteral("x"), QStringLiteral("shared"))->isDeleted);
    b.pull();
    a.pull();
    ASSERT_TRUE(b.word(QStringLiteral("shared")));
    EXPECT_EQ(b.word(QStringLiteral("shared"))->category(), QStringLiteral("Names"));
    expectSameStores(a, b);
}

TEST_F(SyncConvergenceTest, TheSpeechLanguageSetOnBothMachinesEndsAsThePushedLastOnBothAndIsNotPushedBack)
{
    for (const bool aPushesLast : {false, true}) {
        SCOPED_TRACE(aPushesLast ? "A pushes last" : "B pushes last");
        startAfresh();
        SyncMachine& a = machine(QStringLiteral("x-a"));
        SyncMachine& b = machine(QStringLiteral("x-b"));

        const int before = pushCount();
        a.setSpeechLanguage(QStringLiteral("en-US"));
        m_clock->advance(1s);
        b.setSpeechLanguage(QStringLiteral("ja-JP"));
        if (aPushesLast) {
            m_clock->advance(1s);
            a.addWord(QStringLiteral("holds A's push back"));
        }
        settle();
        EXPECT_EQ(pushTokens(before), aPushesLast ? (QList<QByteArray>{"x-b", "x-a"}) : (QList<QByteArray>{"x-a", "x-b"}));
        a.pull();
        b.pull();

        const QString last = aPushesLast ? QStringLiteral("en-US") : QStringLiteral("ja-JP");
        EXPECT_EQ(SettingsKeys::speechLanguage.value(a.defaults()), last);
        EXPECT_EQ(SettingsKeys::speechLanguage.value(b.defaults()), last);
        EXPECT_FALSE(a.manager().dirtyPrefs());
        EXPECT_FALSE(b.manager().dirtyPrefs());
        const int pushes = pushCount();
        m_clock->advance(1h);
        EXPECT_TRUE(waitUntil([&] { return quiet(); }));
        EXPECT_EQ(pushCount(), pushes) << "a pulled language went back";
    }
}

TEST_F(SyncConvergenceTest, APulledPreferenceUnderThePlatformKeyReachesTheSetting)
{
    SyncMachine& a = machine(QStringLiteral("x-a"));
    SyncMachine& b = machine(QStringLiteral("x-b"));
    peer.setPreferencesUnderPlatformKey(true);
    a.setSpeechLanguage(QStringLiteral("ko-KR"));
    settle();
    b.pull();
    EXPECT_EQ(SettingsKeys::speechLanguage.value(b.defaults()), QStringLiteral("ko-KR"));
}

TEST_F(SyncConvergenceTest, AThirdMachineWithLocalRowsPushesThemAllPullsEverythingAndConverges)
{
    SyncMachine& a = machine(QStringLiteral("x-a"));
    SyncMachine& b = machine(QStringLiteral("x-b"));
    a.addCategory(QStringLiteral("Tech"), QStringLiteral("cpu"));
    a.addWord(QStringLiteral("Vantu"), QStringLiteral("Tech"));
    const QUuid mail = a.modes().createMode(ModePreset::formalEmail, a.context());
    b.setSpeechLanguage(QStringLiteral("ja-JP"));
    settle();
    a.pull();
    b.pull();

    // Rows made before the third machine ever signed in, a deleted category among them.
    SyncMachine& c = signedOutMachine();
    c.addWord(QStringLiteral("local"), QStringLiteral("Tech"));
    c.addCategory(QStringLiteral("Tech"), QStringLiteral("cpu"));
    c.deleteCategory(QStringLiteral("Tech"));
    const QUuid notes = c.modes().createCustomMode(QStringLiteral("Notes"), c.context());
    c.modes().addURLPattern(QStringLiteral("notes.example.com"), c.mode(notes), c.context());
    m_clock->advance(1min);
    EXPECT_EQ(peer.requestCount("x-c"), 0);

    c.signIn(QStringLiteral("x-c"), QStringLiteral("x@example.com"));
    c.sync();
    const QList<RecordedRequest> first = peer.requests("x-c");
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.at(0).method, "POST");
    const QJsonObject dictionary = body(first.at(0)).value(QStringLiteral("dictionary")).toObject();
    EXPECT_EQ(dictionary.value(QStringLiteral("deleteCategories")).toArray(), QJsonArray{QStringLiteral("Tech")});
    EXPECT_FALSE(dictionary.contains(QStringLiteral("categories"))) << text(dictionary);
    EXPECT_EQ(first.at(1).method, "GET");
    EXPECT_EQ(first.at(1).rawQuery, "") << "the first pull asks for everything";

    // The third machine has the others' rows; its own reach them.
    EXPECT_TRUE(c.word(QStringLiteral("Vantu")));
    EXPECT_TRUE(c.mode(mail));
    EXPECT_EQ(SettingsKeys::speechLanguage.value(c.defaults()), QStringLiteral("ja-JP"));
    settle();
    for (SyncMachine* each : {&a, &b, &c})
        each->pull();
    EXPECT_TRUE(a.mode(notes));
    EXPECT_TRUE(a.category(QStringLiteral("Tech"))->isDeleted());
    expectSameStores(a, b);
    expectSameStores(a, c);

    // An edit just before a quit goes out after the restart.
    c.addWord(QStringLiteral("before quit"));
    c.restart();
    c.sync();
    settle();
    a.pull();
    b.pull();
    EXPECT_TRUE(a.word(QStringLiteral("before quit")));
    expectSameStores(a, b);
    expectSameStores(a, c);
}

} // namespace
