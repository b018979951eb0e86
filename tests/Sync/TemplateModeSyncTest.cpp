// A mode made from a built-in template binds both the identifiers of the account's other machines
// and the Linux builds of the same applications; both sets travel through the sync peer unchanged,
// so the mode switches on by itself on every machine of the account.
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

TEST_F(TemplateModeSyncTest, TemplateModesKeepBothPlatformsIdentifiersThroughTheSyncPeer)
{
    SyncMachine& made = machine(QStringLiteral("x-made"));
    SyncMachine& other = machine(QStringLiteral("x-other"));
    const QUuid chat = made.modes().createMode(ModePreset::casualChat, made.context());
    const QUuid code = made.modes().createMode(ModePreset::codeReview, made.context());
    settle();
    other.pull();
    ASSERT_TRUE(other.mode(chat)) << "the modes did not reach the other machine";
    ASSERT_TRUE(other.mode(code));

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
         {QStringLiteral("org.gnome.Terminal"), QStringLiteral("debian-xterm"),
          QStringLiteral("org.kde.konsole"), QStringLiteral("Alacritty"), QStringLiteral("kitty")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset.rawValue().toStdString());
        QStringList expected;
        for (const ModePreset::DefaultApp& app : c.preset.defaultApps())
            expected << app.bundleID;
        // In the template's order where it was made; the same set on the other machine.
        EXPECT_EQ(bundleIDsOf(*made.mode(c.id)), expected);
        QStringList pulled = bundleIDsOf(*other.mode(c.id));
        for (const QString& id : c.elsewhere + c.linux)
            EXPECT_TRUE(pulled.contains(id)) << id.toStdString();
        pulled.sort();
        expected.sort();
        EXPECT_EQ(pulled, expected);
    }
    expectSameStores(made, other);
}

} // namespace
