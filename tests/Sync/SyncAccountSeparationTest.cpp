// A machine leaves one account for another while the service still holds a reply for the first:
// nothing of the first account stays in its store, travels with the second account's token, or
// changes on the service.
#include "SyncPeerTestBase.h"

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

class SyncAccountSeparationTest : public SyncPeerTestBase {};

TEST_F(SyncAccountSeparationTest, LeavingAnAccountDuringItsHeldPullTakesNothingOfItToTheNext)
{
    enum class Leave { signOutThenSignIn, switchInTheBrowser };
    struct Case {
        const char* what;
        Leave leave;
        std::optional<std::chrono::milliseconds> hold; // none: the reply hangs
    };
    const QList<Case> cases{
        {"sign-out while the pull hangs", Leave::signOutThenSignIn, std::nullopt},
        {"sign-out while the pull is delayed", Leave::signOutThenSignIn, 5s},
        {"account switch while the pull hangs", Leave::switchInTheBrowser, std::nullopt},
        {"account switch while the pull is delayed", Leave::switchInTheBrowser, 5s},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        startAfresh();
        // Account x's rows, on the service and on the machine.
        SyncMachine& m = machine(QStringLiteral("x-m"));
        m.addCategory(QStringLiteral("x-category"), QStringLiteral("star"));
        m.addWord(QStringLiteral("x-word"), QStringLiteral("x-category"));
        m.addWord(QStringLiteral("x-doomed"));
        const QUuid xMode = m.modes().createCustomMode(QStringLiteral("x-mode"), m.context());
        const QUuid xDoomedMode = m.modes().createCustomMode(QStringLiteral("x-doomed-mode"), m.context());
        settle();
        // Marks still waiting when the account is left: an edit and two deletions.
        m.addWord(QStringLiteral("x-pending"));
        m.deleteWord(QStringLiteral("x-doomed"));
        m.modes().deleteMode(m.mode(xDoomedMode), m.context());
        const FakeSyncAccounts::Account xBefore = peer.account(QStringLiteral("x"));

        peer.holdNext(FakeSyncAccounts::Call::pull, each.hold);
        const int before = peer.requestCount("x-m");
        auto pull = std::make_shared<Outcome<void>>();
        (void)collect(m.manager().pull(), pull);
        ASSERT_TRUE(waitUntil([&] { return peer.requestCount("x-m") == before + 1; }));

        if (each.leave == Leave::signOutThenSignIn) {
            m.auth().signOut();
            ASSERT_TRUE(waitUntil([&] { return m.context().fetchCount<DictionaryWord>() == 0; }));
            m.signIn(QStringLiteral("y-m"), QStringLiteral("y@example.com"));
        } else {
            m.auth().signIn(true);
            // The callback carries no state: the user confirms it.
            m.auth().setUnverifiedSignInConfirmation(
                [](const std::optional<QString>&, std::function<void(bool)> answer) { answer(true); });
            m.auth().handleCallback(QStringLiteral("vantu://auth/callback?token=y-m&email=y%40example.com"));
        }
        // The held reply comes due, or the hang is given up.
        m_clock->advance(10s);
        ASSERT_TRUE(waitUntil([&] { return pull->done && quiet(); }));

        EXPECT_EQ(m.context().fetchCount<DictionaryWord>(), 0);
        EXPECT_EQ(m.context().fetchCount<DictionaryCategoryMeta>(), 0);
        EXPECT_EQ(m.context().fetchCount<DictationMode>(), 0);

        // The new account syncs and edits.
        m.sync();
        m.addWord(QStringLiteral("y-word"));
        m.modes().createCustomMode(QStringLiteral("y-mode"), m.context());
        settle();
        m.pull();
        ASSERT_TRUE(waitUntil([&] { return quiet(); }));

        const QList<RecordedRequest> yRequests = peer.requests("y-m");
        ASSERT_FALSE(yRequests.isEmpty());
        for (const RecordedRequest& request : yRequests) {
            for (const QByteArray& trace : {QByteArray("x-"), xMode.toString(QUuid::WithoutBraces).toUpper().toUtf8(),
                                            xDoomedMode.toString(QUuid::WithoutBraces).toUpper().toUtf8()})
                EXPECT_FALSE(request.body.contains(trace) || request.rawQuery.contains(trace))
                    << request.method.toStdString() << " " << request.rawTarget.toStdString() << " "
                    << request.body.toStdString();
        }
        EXPECT_EQ(yRequests.first().rawQuery, "") << "the new account's first pull asks for everything";
        EXPECT_EQ(peer.account(QStringLiteral("x")), xBefore) << "account x changed on the service";
        const FakeSyncAccounts::Account y = peer.account(QStringLiteral("y"));
        EXPECT_EQ(y.words.keys(), QStringList{QStringLiteral("y-word")});
        EXPECT_EQ(y.modes.size(), 1);
        EXPECT_TRUE(y.categories.isEmpty());
        EXPECT_TRUE(m.word(QStringLiteral("y-word")));
    }
}

} // namespace
