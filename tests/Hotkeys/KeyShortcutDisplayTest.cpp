// Key names, key-cap labels and conflict warnings of the shortcut, on PC keyboards.
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/KeyShortcut.h"
#include "KeyShortcutTestSupport.h"
#include "Platform/Fake/FakeKeyboardLayout.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantu;

namespace {

using namespace vantu::testFlags;

class KeyShortcutDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayout::setShared(&layout);
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en"));
    }
    void TearDown() override
    {
        KeyboardLayout::setShared(nullptr);
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    }

    FakeKeyboardLayout layout;
};

struct PartsCase {
    KeyShortcut shortcut;
    QStringList parts;
};

TEST_F(KeyShortcutDisplayTest, PartsNameModifiersFirstAndRecordedSideKeysOverFlags)
{
    layout.setCharacter(83, QStringLiteral("1"));      // keypad 1
    layout.setCharacter(10, QStringLiteral("é"));      // the ISO key of some layout
    layout.setCharacter(76, QStringLiteral("\r"));     // keypad Enter types a control character
    layout.setCharacter(40, QStringLiteral("x"));      // the fixed name wins over the layout

    const PartsCase cases[] = {
        {{62, 0, {}}, {"Right Ctrl"}},
        {{63, 0, {}}, {"Fn"}},
        {{57, 0, {}}, {"Caps Lock"}},
        {{54, 0, {}}, {"Right Super"}},
        {{40, control | option | shift | command, {}}, {"Ctrl", "Alt", "Shift", "Super", "K"}},
        {{40, command | shift | option | control | 0x800000 | 0x1, {}}, {"Ctrl", "Alt", "Shift", "Super", "K"}},
        {{49, option, {}}, {"Alt", "Space"}},
        {{49, option, {58}}, {"Left Alt", "Space"}},
        {{49, option, {58, 57, 63}}, {"Left Alt", "Space"}},
        {{58, command, {55}}, {"Left Super", "Left Alt"}},
        {{59, shift | option, {60, 61}}, {"Right Shift", "Right Alt", "Left Ctrl"}},
        {{56, 0, {}}, {"Left Shift"}},
        {{51, 0, {}}, {"Backspace"}},
        {{117, control | option, {}}, {"Ctrl", "Alt", "Delete"}},
        {{36, 0, {}}, {"Enter"}},
        {{114, 0, {}}, {"Insert"}},
        {{110, 0, {}}, {"Menu"}},
        {{53, 0, {}}, {"Esc"}},
        {{116, 0, {}}, {"Page Up"}},
        {{123, 0, {}}, {"←"}},
        {{111, 0, {}}, {"F12"}},
        {{112, 0, {}}, {"Brightness Down"}},
        {{205, 0, {}}, {"Play/Pause"}},
        {{42, 0, {}}, {"\\"}},
        {{50, 0, {}}, {"`"}},
        {{83, 0, {}}, {"1"}},
        {{10, shift, {}}, {"Shift", "É"}},
        {{76, 0, {}}, {"Key76"}},
        {{92, 0, {}}, {"Key92"}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(describe(c.shortcut));
        EXPECT_EQ(c.shortcut.displayParts(), c.parts);
    }
}

TEST_F(KeyShortcutDisplayTest, SideWordFollowsTheSpeechLanguageAtEachCall)
{
    const KeyShortcut shortcut{58, command, {55}};
    const struct {
        const char* language;
        QStringList parts;
    } cases[] = {
        {"en", {"Left Super", "Left Alt"}},
        {"ja", {"左 Super", "左 Alt"}},
        {"ko", {"왼쪽 Super", "왼쪽 Alt"}},
        {"zh-CN", {"左 Super", "左 Alt"}},
        {"en-GB", {"Left Super", "Left Alt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SettingsKeys::speechLanguage.set(UserDefaults::standard(), QString::fromLatin1(c.language));
        EXPECT_EQ(shortcut.displayParts(), c.parts);
    }
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("ko"));
    EXPECT_EQ(KeyShortcut::keyName(61), QStringLiteral("오른쪽 Alt"));
    EXPECT_EQ(KeyShortcut::sideSpecificModifierNames().value(60), QStringLiteral("오른쪽 Shift"));
}

struct ConflictCase {
    KeyShortcut shortcut;
    std::optional<KeyShortcut::Conflict> conflict;
};

TEST_F(KeyShortcutDisplayTest, WarnsOfMediaKeysAndOfShortcutsTheDesktopKeeps)
{
    using Kind = KeyShortcut::ConflictKind;
    const auto system = [](const char* text) { return KeyShortcut::Conflict{QString::fromUtf8(text), Kind::systemShortcut}; };
    const auto media = [](const char* text) { return KeyShortcut::Conflict{QString::fromUtf8(text), Kind::mediaKey}; };

    const ConflictCase cases[] = {
        // What Linux desktops keep for themselves, and the same with Shift added.
        {{55, 0, {}}, system("Left Super")},
        {{54, 0, {}}, system("Right Super")},
        {{49, command, {}}, system("SuperSpace")},
        {{49, option, {}}, system("AltSpace")},
        {{49, option, {61}}, system("Right AltSpace")},
        {{48, option, {}}, system("AltTab")},
        {{120, option, {}}, system("AltF2")},
        {{17, control | option, {}}, system("CtrlAltT")},
        {{117, control | option, {59, 58}}, system("Left CtrlLeft AltDelete")},
        {{55, shift, {56}}, std::nullopt},
        {{54, shift, {}}, std::nullopt},
        {{49, command | shift, {}}, std::nullopt},
        {{49, option | shift, {}}, std::nullopt},
        {{48, option | shift, {}}, std::nullopt},
        {{120, option | shift, {}}, std::nullopt},
        {{17, control | option | shift, {}}, std::nullopt},
        {{117, control | option | shift, {}}, std::nullopt},
        // Media and system function keys, whatever the modifiers.
        {{111, 0, {}}, media("F12")},
        {{111, command, {}}, media("SuperF12")},
        {{226, 0, {}}, media("Mute")},
        {{234, 0, {}}, media("Volume Down")},
        {{205, 0, {}}, media("Play/Pause")},
        {{145, control, {}}, media("CtrlBrightness Down")},
        // Neither.
        {{62, 0, {}}, std::nullopt},
        {{63, 0, {}}, std::nullopt},
        {{12, command, {}}, std::nullopt},
        {{49, control, {}}, std::nullopt},
        {{17, control, {}}, std::nullopt},
        {{120, 0, {}}, std::nullopt},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(describe(c.shortcut));
        EXPECT_EQ(c.shortcut.conflictWarning(), c.conflict);
    }
}

TEST_F(KeyShortcutDisplayTest, KeyWithoutALayoutCharacterIsNamedByItsCode)
{
    // The layout of a machine without an X server.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    XkbKeyboardLayout noServer;
    KeyboardLayout::setShared(&noServer);
    EXPECT_EQ(KeyShortcut::layoutCharacter(10), std::nullopt);
    EXPECT_EQ(KeyShortcut::keyName(10), QStringLiteral("Key10"));
    EXPECT_EQ(KeyShortcut::keyName(67), QStringLiteral("Key67"));
    EXPECT_EQ(KeyShortcut::keyName(0), QStringLiteral("A"));
    EXPECT_EQ(noServer.defaultShortcutKeyCode(), 62);
    KeyboardLayout::setShared(&layout);
    if (!display.isNull())
        qputenv("DISPLAY", display);
}

} // namespace
