// A mode made from a built-in template binds both the identifiers of the account's other machines
// and the Linux builds of the same applications; both sets travel through the sync peer and back
// unchanged, so the mode switches on by itself on every machine of the account.
#include "SyncPeerTestBase.h"

#include "Features/Modes/ModePreset.h"

using namespace vantu;
using namespace vantu::test;

namespace {

using TemplateModeSyncTest = SyncPeerTestBase;

QStringList bundleIDsOf(DictationMode& mode)
{
    QStringList ids;
    for (const auto& binding : mode.appBindings())
        ids << binding->bundleID();
    return ids;
}

TEST_F(TemplateModeSyncTest, TemplateModesKeepBothPlatformsIdentifiersThroughTheSyncPeerAndBack)
{
    // Two machines of account "x", each with a token the peer knows.
    SyncMachine& made = machine(QStringLiteral("x-a"));
    SyncMachine& other = machine(QStringLiteral("x-b"));
    const QUuid chat = made.modes().createMode(ModePreset::casualChat, made.context());
    const QUuid code = made.modes().createMode(ModePreset::codeReview, made.context());
    settle();
    other.pull();
    ASSERT_TRUE(other.auth().isAuthenticated()) << "the peer refused the other machine's pull";
    ASSERT_TRUE(other.mode(chat)) << "the modes did not reach the other machine";
    ASSERT_TRUE(other.mode(code));

    // The other machine edits both modes (their names only); the edits come back to the first.
    other.renameMode(chat, QStringLiteral("Chat, edited elsewhere"));
    other.renameMode(code, QStringLiteral("Code, edited elsewhere"));
    settle();
    made.pull();
    ASSERT_TRUE(made.auth().isAuthenticated());
    ASSERT_EQ(made.mode(chat)->name(), QStringLiteral("Chat, edited elsewhere"));

    const struct {
        QUuid id;
        ModePreset preset;
        QStringList elsewhere;  // identifiers of the account's other platforms
        QStringList linux;      // what the frontmost-application lookup names here
    } cases[] = {
        {chat, ModePreset::casualChat,
         {QStringLiteral("jp.naver.line.mac"), QStringLiteral("net.whatsapp.WhatsApp"), QStringLiteral("ru.keepcoder.Telegram")},
         {QStringLiteral("org.telegram.desktop")}},
        {code, ModePreset::codeReview,
         {QStringLiteral("dev.warp.Warp-Stable"), QStringLiteral("com.googlecode.iterm2"), QStringLiteral("com.mitchellh.ghostty")},
         {QStringLiteral("org.gnome.Terminal"), QStringLiteral("debian-xterm"), QStringLiteral("org.kde.konsole"),
          QStringLiteral("Alacritty"), QStringLiteral("kitty")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset.rawValue().toStdString());
        QStringList expected;
        for (const ModePreset::DefaultApp& app : c.preset.defaultApps())
            expected << app.bundleID;
        for (SyncMachine* machine : {&made, &other}) {
            QStringList bound = bundleIDsOf(*machine->mode(c.id));
            for (const QString& id : c.elsewhere + c.linux)
                EXPECT_TRUE(bound.contains(id)) << id.toStdString();
            // Each binding once: a pull back does not add the template's bindings a second time.
            bound.sort();
            QStringList sortedExpected = expected;
            sortedExpected.sort();
            EXPECT_EQ(bound, sortedExpected);
        }
    }
    expectSameStores(made, other);
}

} // namespace
