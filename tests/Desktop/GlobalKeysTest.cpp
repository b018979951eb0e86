#include "DesktopTestSupport.h"
#include "Dictation/CapturedLog.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/KeyShortcut.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11KeyboardEventTap.h"
#include "Platform/Linux/X11PermissionProbe.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Support/XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <set>
#include <tuple>
#include <vector>

using namespace vantu;
using namespace vantu::test;

namespace {

constexpr quint64 shift = KeyShortcut::shiftFlag;
constexpr quint64 control = KeyShortcut::controlFlag;
constexpr quint64 option = KeyShortcut::optionFlag;
constexpr quint64 command = KeyShortcut::commandFlag;

// One event as the shortcut recorder's hook receives it: (key code, flags, type).
using RawEvent = std::tuple<quint16, quint64, quint32>;

// The top-level windows shown on the screen (an open window-manager menu is one of them).
std::set<Window> shownTopLevelWindows()
{
    X11Connection x;
    std::set<Window> shown;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!x.display() || !XQueryTree(x.display(), x.rootWindow(), &root, &parent, &children, &count))
        return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x.display(), children[i], &attributes) && attributes.map_state == IsViewable)
            shown.insert(children[i]);
    }
    XFree(children);
    return shown;
}

// The resource bases of the X server's clients.
std::set<XID> clientsOfServer(const X11Connection& x)
{
    std::set<XID> bases;
    int count = 0;
    XResClient* clients = nullptr;
    if (x.display() && XResQueryClients(x.display(), &count, &clients)) {
        for (int i = 0; i < count; ++i)
            bases.insert(clients[i].resource_base);
        XFree(clients);
    }
    return bases;
}

class GlobalKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        ASSERT_TRUE(keys.isAvailable());
        app = std::make_unique<DesktopTestApp>();
        ASSERT_TRUE(app->isRunning());
        ASSERT_TRUE(app->waitUntilActive());
        app->command(QStringLiteral("focus edit"));
        // The window manager hands the focus over in its own time: typed keys reach the line edit
        // once a Shift tap does.
        ASSERT_TRUE(waitUntil([&] {
            keys.tap({"LFSH"});
            return app->command(QStringLiteral("keylog")).contains(released("LFSH"));
        }));
        // The application may answer before it has read the last of those taps: one more key,
        // waited for, leaves nothing of them on the way.
        keys.tap({"RTSH"});
        receivedUpTo(released("RTSH"));
        monitor.setOnTrigger([this] { ++triggers; });
    }

    void TearDown() override
    {
        keys.releaseAll();
        monitor.stop();
    }

    void setShortcut(quint16 keyCode, quint64 modifiers)
    {
        KeyShortcut shortcut;
        shortcut.keyCode = keyCode;
        shortcut.modifiers = modifiers;
        monitor.setShortcut(shortcut);
    }

    // The application's key log entry of a key: "+38" pressed, "-38" released.
    QString pressed(const QByteArray& name) const { return u'+' + QString::number(keys.keycode(name)); }
    QString released(const QByteArray& name) const { return u'-' + QString::number(keys.keycode(name)); }

    // What the application received since the last call, once `last` has arrived `times` times (X
    // delivers to the application in order, so nothing of the keys before it is still on its way).
    QStringList receivedUpTo(const QString& last, qsizetype times = 1)
    {
        QStringList received;
        waitUntil([&] {
            received += app->command(QStringLiteral("keylog")).split(u',', Qt::SkipEmptyParts);
            return received.count(last) >= times;
        });
        return received;
    }

    // Returns once the tap has handled every key sent before: a tap of Esc, swallowed by its hook,
    // whose callback runs after the callbacks of those keys.
    void settle()
    {
        int escapes = 0;
        monitor.setOnEscPressed([&] { ++escapes; });
        keys.tap({"ESC"});
        EXPECT_TRUE(waitUntil([&] { return escapes == 1; }));
        monitor.setOnEscPressed({});
    }

    XTestKeys keys;
    std::unique_ptr<DesktopTestApp> app;
    XkbKeyboardLayout layout;
    X11KeyboardEventTap tap{layout};
    GlobalHotkeyMonitor monitor{tap};
    int triggers = 0;
};

TEST_F(GlobalKeysTest, rightControlAloneTriggersOnReleaseAndTheApplicationStillReceivesIt)
{
    setShortcut(62, 0);
    ASSERT_TRUE(monitor.start());

    keys.tap({"RCTL"});
    EXPECT_TRUE(waitUntil([&] { return triggers == 1; }));
    EXPECT_EQ(receivedUpTo(released("RCTL")), (QStringList{pressed("RCTL"), released("RCTL")}));

    // Used with another key, it is a chord of the application's; a key without a key code (Pause)
    // is another key all the same.
    for (const QByteArray& other : {QByteArray("AB03"), QByteArray("PAUS")}) {
        SCOPED_TRACE(other.toStdString());
        keys.tap({"RCTL", other});
        EXPECT_EQ(receivedUpTo(released("RCTL")),
                  (QStringList{pressed("RCTL"), pressed(other), released(other), released("RCTL")}));
        settle();
        EXPECT_EQ(triggers, 1);
    }
}

TEST_F(GlobalKeysTest, anOrdinaryShortcutIsSwallowedWhateverLocksAreOnAndWithEitherAlt)
{
    setShortcut(40, control | option); // Ctrl+Alt+K
    ASSERT_TRUE(monitor.start());

    struct Case {
        const char* what;
        QByteArray lock;           // toggled on before the chord and off after it
        QList<QByteArray> chord;   // pressed in order, released in reverse
        bool triggers;
    };
    const Case cases[] = {
        {"plain", {}, {"LCTL", "LALT", "AC08"}, true},
        {"Caps Lock on", "CAPS", {"LCTL", "LALT", "AC08"}, true},
        {"Num Lock on", "NMLK", {"LCTL", "LALT", "AC08"}, true},
        {"right Alt", {}, {"LCTL", "RALT", "AC08"}, true},
        {"Shift added", {}, {"LCTL", "LALT", "LFSH", "AC08"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = triggers;
        QStringList expected;
        if (!c.lock.isEmpty()) {
            keys.tap({c.lock});
            expected << pressed(c.lock) << released(c.lock);
        }
        keys.tap(c.chord);
        for (const QByteArray& key : c.chord) {
            if (key != "AC08" || !c.triggers)
                expected << pressed(key);
        }
        for (auto key = c.chord.crbegin(); key != c.chord.crend(); ++key) {
            if (*key != "AC08" || !c.triggers)
                expected << released(*key);
        }
        if (!c.lock.isEmpty()) {
            keys.tap({c.lock});
            expected << pressed(c.lock) << released(c.lock);
        }
        EXPECT_EQ(receivedUpTo(expected.last(), expected.count(expected.last())), expected);
        settle();
        EXPECT_EQ(triggers - before, c.triggers ? 1 : 0);
    }

    // Held down, the key repeats: each repeat triggers, and none reaches the application.
    const int before = triggers;
    keys.press("LCTL");
    keys.press("LALT");
    keys.press("AC08");
    EXPECT_TRUE(waitUntil([&] { return triggers - before >= 3; }));
    keys.release("AC08");
    keys.release("LALT");
    keys.release("LCTL");
    EXPECT_EQ(receivedUpTo(released("LCTL")),
              (QStringList{pressed("LCTL"), pressed("LALT"), released("LALT"), released("LCTL")}));
}

TEST_F(GlobalKeysTest, aCombinationTheWindowManagerGrabsIsLoggedAsAConflictAndStillTriggers)
{
    if (qgetenv("VANTU_TEST_WINDOW_MANAGER") != "openbox")
        VANTU_SKIP_WITHOUT_SERVICE("openbox does not manage the display: its Alt+Space is what this test meets");
    CapturedLog log;
    setShortcut(49, option); // Alt+Space: openbox's client menu
    ASSERT_TRUE(monitor.start());
    const QStringList warnings = log.messages(QStringLiteral("KeyboardEventTap"));
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("The shortcut (X keycode %1,").arg(keys.keycode("SPCE"))))
        << warnings.first().toStdString();

    const std::set<Window> windows = shownTopLevelWindows();
    const auto menuShown = [&] {
        for (const Window window : shownTopLevelWindows()) {
            if (!windows.count(window))
                return true;
        }
        return false;
    };
    keys.tap({"LALT", "SPCE"});
    EXPECT_TRUE(waitUntil([&] { return triggers == 1; }));
    // openbox opened its menu; Esc closes it before the next test (again, should the first Esc
    // come before the menu took the keyboard).
    ASSERT_TRUE(waitUntil(menuShown));
    EXPECT_TRUE(waitUntil([&] {
        if (menuShown()) {
            keys.tap({"ESC"});
            return false;
        }
        return keys.keyboardIsFree();
    }));
    EXPECT_EQ(triggers, 1);
}

TEST_F(GlobalKeysTest, escapeIsSwallowedOnlyWhileItsHookIsSetAndOnlyWithoutModifiers)
{
    setShortcut(62, 0);
    ASSERT_TRUE(monitor.start());
    int escapes = 0;
    monitor.setOnEscPressed([&] { ++escapes; });
    keys.tap({"ESC"});
    keys.tap({"ESC"});
    EXPECT_TRUE(waitUntil([&] { return escapes == 2; }));
    keys.tap({"LFSH", "ESC"});
    EXPECT_EQ(receivedUpTo(released("LFSH")),
              (QStringList{pressed("LFSH"), pressed("ESC"), released("ESC"), released("LFSH")}));

    monitor.setOnEscPressed({});
    keys.tap({"ESC"});
    EXPECT_EQ(receivedUpTo(released("ESC")), (QStringList{pressed("ESC"), released("ESC")}));
    EXPECT_EQ(escapes, 2);
}

TEST_F(GlobalKeysTest, theRecorderHookReceivesEveryKeyTranslatedAndTheApplicationNone)
{
    setShortcut(62, 0);
    ASSERT_TRUE(monitor.start());
    std::vector<RawEvent> received;
    monitor.setOnRawKeyEvent([&](quint16 keyCode, quint64 flags, quint32 type) { received.emplace_back(keyCode, flags, type); });
    keys.tap({"AC01"});
    keys.tap({"LWIN"});
    keys.tap({"RCTL"});
    keys.tap({"LFSH", "RALT", "AC01"});
    keys.tap({"PAUS"});
    const auto pause = quint16(X11KeyboardEventTap::untranslatedKeyCodeBase + keys.keycode("PAUS"));
    const std::vector<RawEvent> expected{
        {0, 0, 10}, {0, 0, 11},
        {55, command, 12}, {55, 0, 12},
        {62, control, 12}, {62, 0, 12},
        {56, shift, 12}, {61, shift | option, 12}, {0, shift | option, 10}, {0, shift | option, 11},
        {61, shift, 12}, {56, 0, 12},
        {pause, 0, 10}, {pause, 0, 11},
    };
    EXPECT_TRUE(waitUntil([&] { return received.size() >= expected.size(); }));
    EXPECT_EQ(received, expected);
    EXPECT_EQ(triggers, 0);

    // Cleared with nothing held: the next key arrives, and it is the first the application sees.
    monitor.setOnRawKeyEvent({});
    keys.tap({"AC02"});
    EXPECT_EQ(receivedUpTo(released("AC02")), (QStringList{pressed("AC02"), released("AC02")}));

    // Cleared while a key is held: its release stays withheld, the key after it arrives.
    received.clear();
    monitor.setOnRawKeyEvent([&](quint16 keyCode, quint64 flags, quint32 type) { received.emplace_back(keyCode, flags, type); });
    keys.press("AC03");
    EXPECT_TRUE(waitUntil([&] { return !received.empty(); }));
    monitor.setOnRawKeyEvent({});
    keys.release("AC03");
    EXPECT_TRUE(waitUntil([&] { return keys.keyboardIsFree(); }));
    keys.tap({"AC04"});
    EXPECT_EQ(receivedUpTo(released("AC04")), (QStringList{pressed("AC04"), released("AC04")}));
}

TEST_F(GlobalKeysTest, aModifierHeldBeforeTheStartReadsAsHeld)
{
    keys.press("LALT");
    EXPECT_EQ(tap.currentFlags(), option);
    setShortcut(62, 0);
    ASSERT_TRUE(monitor.start());
    EXPECT_EQ(tap.currentFlags(), option);
    std::vector<RawEvent> received;
    monitor.setOnRawKeyEvent([&](quint16 keyCode, quint64 flags, quint32 type) { received.emplace_back(keyCode, flags, type); });
    keys.tap({"AC01"});
    keys.release("LALT");
    EXPECT_TRUE(waitUntil([&] { return received.size() >= 3; }));
    EXPECT_EQ(received, (std::vector<RawEvent>{{0, option, 10}, {0, option, 11}, {58, 0, 12}}));
    EXPECT_EQ(tap.currentFlags(), 0u);
}

TEST_F(GlobalKeysTest, aLostConnectionTurnsTheTapOffAndTheMonitorTurnsItBackOn)
{
    setShortcut(62, 0);
    layout.keyMapping(); // the keymap holder's own connection is not the tap's
    X11Connection killer;
    const std::set<XID> before = clientsOfServer(killer);
    ASSERT_TRUE(monitor.start());
    const std::set<XID> after = clientsOfServer(killer);
    std::vector<XID> tapClients;
    for (const XID client : after) {
        if (!before.count(client))
            tapClients.push_back(client);
    }
    ASSERT_EQ(tapClients.size(), 2u);

    CapturedLog log;
    for (const XID client : tapClients)
        XKillClient(killer.display(), client);
    XSync(killer.display(), False);
    EXPECT_TRUE(waitUntil([&] {
        return log.contains(QStringLiteral("GlobalHotkeyMonitor"), QtWarningMsg, QStringLiteral("Event tap re-enabled after user input"));
    }));

    keys.tap({"RCTL"});
    EXPECT_TRUE(waitUntil([&] { return triggers == 1; }));
}

// Where the tap cannot see every key, it does not start and Accessibility reads untrusted.
TEST(GlobalKeysStartTest, withoutRawKeyEventsForEveryClientTheTapDoesNotStartAndTrustIsMissing)
{
    VANTU_REQUIRE_DESKTOP();
    struct Case {
        const char* what;
        const char* variable;  // set to `value` for the case ("" removes it)
        QByteArray value;
        X11PermissionProbe::InputVersionQuery inputVersion;
        bool works;
    };
    const auto version20 = [](_XDisplay*) { return QVersionNumber(2, 0); };
    const Case cases[] = {
        {"the server's own answer", "DISPLAY", qgetenv("DISPLAY"), {}, true},
        {"no display", "DISPLAY", "", {}, false},
        {"XInput 2.0", "DISPLAY", qgetenv("DISPLAY"), version20, false},
        {"a Wayland session", "WAYLAND_DISPLAY", "wayland-0", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray previous = qgetenv(c.variable);
        if (c.value.isEmpty())
            qunsetenv(c.variable);
        else
            qputenv(c.variable, c.value);
        {
            CapturedLog log;
            XkbKeyboardLayout layout;
            X11KeyboardEventTap tap(layout, c.inputVersion);
            GlobalHotkeyMonitor monitor(tap);
            EXPECT_EQ(monitor.start(), c.works);
            EXPECT_EQ(log.contains(QStringLiteral("GlobalHotkeyMonitor"), QtWarningMsg,
                                   QStringLiteral("Failed to create keyboard event tap — Accessibility permission may be missing")),
                      !c.works);
            X11PermissionProbe probe({}, c.inputVersion);
            EXPECT_EQ(probe.isAccessibilityTrusted(), c.works);
        }
        if (previous.isEmpty())
            qunsetenv(c.variable);
        else
            qputenv(c.variable, previous);
    }
}

} // namespace
