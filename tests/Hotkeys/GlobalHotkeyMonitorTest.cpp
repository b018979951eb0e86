// The global hotkey monitor on the fake keyboard event tap: the shortcut shapes, Esc, the
// recorder's raw hook and what stays swallowed after it, what the tap is told to swallow, and the
// monitor's life (start, stop, the tap turned off, callbacks after the handler returned).
#include "Dictation/CapturedLog.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "KeyShortcutTestSupport.h"
#include "Platform/Fake/FakeKeyboardEventTap.h"
#include "Platform/Fake/FakeKeyboardLayout.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

using namespace vantu;

namespace {

using namespace vantu::testFlags;
using namespace vantu::testKeys;
using Rules = KeyboardEventTap::SwallowRules;

const KeyShortcut fnAlone{fnKey, 0, {}};
const KeyShortcut rightControlAlone{rightControl, 0, {}};
const KeyShortcut optionSpace{space, option, {leftOption}};
const KeyShortcut escapeAlone{esc, 0, {}};
const KeyShortcut controlOption{leftControl, option, {leftOption}};

struct Event {
    quint32 type;
    quint16 keyCode;
    quint64 flags;
    bool swallowed;
};

std::string describe(const Event& event)
{
    static const char* const types[] = {"down", "up", "flags"};
    return QStringLiteral("%1 %2 0x%3").arg(QLatin1String(types[event.type - down])).arg(event.keyCode).arg(event.flags, 0, 16).toStdString();
}

class GlobalHotkeyMonitorTest : public testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayout::setShared(&layout);
        monitor = std::make_unique<GlobalHotkeyMonitor>(tap);
        monitor->setOnTrigger([this] { ++triggers; });
    }
    void TearDown() override
    {
        monitor.reset();
        KeyboardLayout::setShared(nullptr);
    }

    // Runs what the monitor scheduled.
    static void settle() { QCoreApplication::processEvents(); }

    FakeKeyboardLayout layout;
    FakeKeyboardEventTap tap;
    std::unique_ptr<GlobalHotkeyMonitor> monitor;
    int triggers = 0;
};

struct SequenceCase {
    const char* name;
    KeyShortcut shortcut;
    bool escHooked;
    std::vector<Event> events;
    int triggers;
    int escPresses;
};

TEST_F(GlobalHotkeyMonitorTest, EventSequencesGiveTheirVerdictsAndFireAfterTheHandlerReturned)
{
    const SequenceCase cases[] = {
        {"Fn pressed and released", fnAlone, false,
         {{flagsChange, fnKey, fn, false}, {flagsChange, fnKey, 0, false}}, 1, 0},
        {"Fn with Space between", fnAlone, false,
         {{flagsChange, fnKey, fn, false}, {down, space, fn, false}, {up, space, fn, false}, {flagsChange, fnKey, 0, false}},
         0, 0},
        {"Fn with Shift between", fnAlone, false,
         {{flagsChange, fnKey, fn, false}, {flagsChange, leftShift, fn | shift, false}, {flagsChange, leftShift, fn, false},
          {flagsChange, fnKey, 0, false}},
         1, 0},
        {"Fn with a key of its own layer between", fnAlone, false,
         {{flagsChange, fnKey, fn, false}, {down, volumeUp, fn, false}, {up, volumeUp, fn, false},
          {flagsChange, fnKey, 0, false}},
         1, 0},
        {"right Ctrl alone", rightControlAlone, false,
         {{flagsChange, rightControl, control, false}, {flagsChange, rightControl, 0, false}}, 1, 0},
        {"right Ctrl with a letter", rightControlAlone, false,
         {{flagsChange, rightControl, control, false}, {down, keyC, control, false}, {up, keyC, control, false},
          {flagsChange, rightControl, 0, false}},
         0, 0},
        {"right Ctrl while the left one is held, released after it", rightControlAlone, false,
         {{flagsChange, leftControl, control, false}, {flagsChange, rightControl, control, false},
          {flagsChange, leftControl, control, false}, {flagsChange, rightControl, 0, false}},
         0, 0},
        {"Alt+Space with its flags", optionSpace, false,
         {{flagsChange, leftOption, option, false}, {down, space, option, true}, {up, space, option, true},
          {flagsChange, leftOption, 0, false}},
         1, 0},
        {"Alt+Space with Shift added", optionSpace, false,
         {{down, space, option | shift, false}, {up, space, option | shift, false}}, 0, 0},
        {"Alt+Space with the right Alt key", optionSpace, false,
         {{flagsChange, rightOption, option, false}, {down, space, option, true}, {up, space, option, true}}, 1, 0},
        {"Alt+Space with Caps Lock and Fn on", optionSpace, false,
         {{down, space, option | capsLock | fn, true}, {up, space, option | capsLock | fn, true}}, 1, 0},
        {"Alt+Space held: one firing per repeat", optionSpace, false,
         {{down, space, option, true}, {down, space, option, true}, {down, space, option, true}, {up, space, option, true}},
         3, 0},
        {"Alt released before Space", optionSpace, false,
         {{down, space, option, true}, {flagsChange, leftOption, 0, false}, {up, space, 0, false}}, 1, 0},
        {"Esc while hooked", rightControlAlone, true, {{down, esc, 0, true}, {up, esc, 0, true}}, 0, 1},
        {"Shift+Esc while hooked", rightControlAlone, true,
         {{flagsChange, leftShift, shift, false}, {down, esc, shift, false}, {up, esc, shift, false}}, 0, 0},
        {"Esc without the hook", rightControlAlone, false, {{down, esc, 0, false}, {up, esc, 0, false}}, 0, 0},
        {"Esc shortcut while hooked: the hook wins", escapeAlone, true, {{down, esc, 0, true}, {up, esc, 0, true}}, 0, 1},
        {"Esc shortcut without the hook", escapeAlone, false, {{down, esc, 0, true}, {up, esc, 0, true}}, 1, 0},
        {"Ctrl+Alt pressed and released", controlOption, false,
         {{flagsChange, leftControl, control, false}, {flagsChange, leftOption, control | option, false},
          {flagsChange, leftOption, control, false}, {flagsChange, leftControl, 0, false}},
         1, 0},
        {"Ctrl+Alt on the right keys, Alt first, Ctrl released first", controlOption, false,
         {{flagsChange, rightOption, option, false}, {flagsChange, rightControl, control | option, false},
          {flagsChange, rightControl, option, false}, {flagsChange, rightOption, 0, false}},
         1, 0},
        {"Ctrl+Alt with a letter between", controlOption, false,
         {{flagsChange, leftControl, control, false}, {flagsChange, leftOption, control | option, false},
          {down, keyT, control | option, false}, {up, keyT, control | option, false},
          {flagsChange, leftOption, control, false}, {flagsChange, leftControl, 0, false}},
         0, 0},
        {"Ctrl+Alt with Shift joining", controlOption, false,
         {{flagsChange, leftControl, control, false}, {flagsChange, leftOption, control | option, false},
          {flagsChange, leftShift, control | option | shift, false}, {flagsChange, leftShift, control | option, false},
          {flagsChange, leftOption, control, false}, {flagsChange, leftControl, 0, false}},
         0, 0},
        {"Ctrl alone for a Ctrl+Alt shortcut", controlOption, false,
         {{flagsChange, leftControl, control, false}, {flagsChange, leftControl, 0, false}}, 0, 0},
        {"Ctrl+Alt twice", controlOption, false,
         {{flagsChange, leftControl, control, false}, {flagsChange, leftOption, control | option, false},
          {flagsChange, leftOption, control, false}, {flagsChange, leftOption, control | option, false},
          {flagsChange, leftOption, control, false}, {flagsChange, leftControl, 0, false}},
         2, 0},
    };

    for (const SequenceCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        monitor = std::make_unique<GlobalHotkeyMonitor>(tap);
        triggers = 0;
        int escPresses = 0;
        monitor->setOnTrigger([this] { ++triggers; });
        if (testCase.escHooked)
            monitor->setOnEscPressed([&escPresses] { ++escPresses; });
        monitor->setShortcut(testCase.shortcut);
        ASSERT_TRUE(monitor->start());

        for (const Event& event : testCase.events)
            EXPECT_EQ(tap.send(event.type, event.keyCode, event.flags), event.swallowed) << describe(event);
        // Nothing is called inside the tap's handler.
        EXPECT_EQ(triggers, 0);
        EXPECT_EQ(escPresses, 0);
        settle();
        EXPECT_EQ(triggers, testCase.triggers);
        EXPECT_EQ(escPresses, testCase.escPresses);
    }
}

// One event as the recorder's hook received it.
struct Raw {
    quint16 keyCode;
    quint64 flags;
    quint32 type;
    friend bool operator==(const Raw&, const Raw&) = default;
};

struct RulesCase {
    const char* change;
    std::function<void(GlobalHotkeyMonitor&)> apply;
    Rules expected;
};

TEST_F(GlobalHotkeyMonitorTest, TheTapIsToldWhatTheRulesSwallowAfterEachChange)
{
    const auto shortcutRule = [](quint16 keyCode, quint64 modifiers) {
        return std::optional<Rules::Combination>(Rules::Combination{keyCode, modifiers});
    };
    const RulesCase cases[] = {
        {"Alt+Space", [](GlobalHotkeyMonitor& m) { m.setShortcut(optionSpace); }, {shortcutRule(space, option), false, false}},
        {"Esc wanted", [](GlobalHotkeyMonitor& m) { m.setOnEscPressed([] {}); }, {shortcutRule(space, option), true, false}},
        {"bits beyond the modifiers stored", [](GlobalHotkeyMonitor& m) { m.setShortcut({space, option | fn | capsLock, {}}); },
         {shortcutRule(space, option), true, false}},
        {"right Ctrl alone", [](GlobalHotkeyMonitor& m) { m.setShortcut(rightControlAlone); }, {std::nullopt, true, false}},
        {"Fn alone", [](GlobalHotkeyMonitor& m) { m.setShortcut(fnAlone); }, {std::nullopt, true, false}},
        {"Ctrl+Alt", [](GlobalHotkeyMonitor& m) { m.setShortcut(controlOption); }, {std::nullopt, true, false}},
        {"Esc alone", [](GlobalHotkeyMonitor& m) { m.setShortcut(escapeAlone); }, {shortcutRule(esc, 0), true, false}},
        {"recorder hooked", [](GlobalHotkeyMonitor& m) { m.setOnRawKeyEvent([](quint16, quint64, quint32) {}); },
         {shortcutRule(esc, 0), true, true}},
        {"recorder gone", [](GlobalHotkeyMonitor& m) { m.setOnRawKeyEvent({}); }, {shortcutRule(esc, 0), true, false}},
        {"Esc no longer wanted", [](GlobalHotkeyMonitor& m) { m.setOnEscPressed({}); }, {shortcutRule(esc, 0), false, false}},
    };
    ASSERT_TRUE(monitor->start());
    for (const RulesCase& testCase : cases) {
        SCOPED_TRACE(testCase.change);
        testCase.apply(*monitor);
        EXPECT_EQ(tap.swallowRules(), testCase.expected);
    }
    // Each change was declared once; nothing was declared twice over.
    for (qsizetype i = 1; i < tap.swallowRulesHistory().size(); ++i)
        EXPECT_NE(tap.swallowRulesHistory()[i], tap.swallowRulesHistory()[i - 1]) << "declaration " << i;
}

TEST_F(GlobalHotkeyMonitorTest, TheRecorderHookTakesEveryEventInOrderAndTheShortcutDoesNotFire)
{
    QList<Raw> received;
    monitor->setShortcut(optionSpace);
    monitor->setOnRawKeyEvent([&received](quint16 keyCode, quint64 flags, quint32 type) { received.append({keyCode, flags, type}); });
    ASSERT_TRUE(monitor->start());

    EXPECT_TRUE(tap.send(flagsChange, leftOption, option));
    EXPECT_TRUE(tap.send(down, space, option));
    EXPECT_TRUE(tap.send(up, space, option));
    EXPECT_TRUE(tap.send(flagsChange, leftOption, 0));
    EXPECT_TRUE(received.isEmpty());
    settle();

    const QList<Raw> expected{{leftOption, option, flagsChange}, {space, option, down}, {space, option, up}, {leftOption, 0, flagsChange}};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(triggers, 0);
}

TEST_F(GlobalHotkeyMonitorTest, AfterTheRecorderStopsOnlyTheKeysItTookThatAreStillHeldStaySwallowed)
{
    monitor->setShortcut(optionSpace);
    ASSERT_TRUE(monitor->start());

    // Esc cancels the recording: pressed under the hook, released after it is gone.
    monitor->setOnRawKeyEvent([](quint16, quint64, quint32) {});
    EXPECT_TRUE(tap.send(down, esc, 0));
    monitor->setOnRawKeyEvent({});
    monitor->setSuppressUntilKeyUp(true);
    EXPECT_TRUE(tap.swallowRules().wholeKeyboard);
    EXPECT_TRUE(tap.send(down, esc, 0)) << "its auto-repeat";
    EXPECT_FALSE(tap.send(down, keyA, 0)) << "a key the recorder never saw";
    EXPECT_FALSE(tap.send(up, keyA, 0));
    EXPECT_TRUE(monitor->suppressUntilKeyUp());
    EXPECT_TRUE(tap.send(up, esc, 0));
    EXPECT_FALSE(monitor->suppressUntilKeyUp());
    EXPECT_FALSE(tap.swallowRules().wholeKeyboard);
    EXPECT_FALSE(tap.send(down, keyA, 0));
    EXPECT_FALSE(tap.send(up, keyA, 0));

    // Stopped by a click: every key the recorder took is up already.
    monitor->setOnRawKeyEvent([](quint16, quint64, quint32) {});
    EXPECT_TRUE(tap.send(down, keyC, 0));
    EXPECT_TRUE(tap.send(up, keyC, 0));
    monitor->setOnRawKeyEvent({});
    monitor->setSuppressUntilKeyUp(true);
    EXPECT_FALSE(monitor->suppressUntilKeyUp());
    EXPECT_FALSE(tap.swallowRules().wholeKeyboard);
    EXPECT_FALSE(tap.send(down, keyA, 0));
    EXPECT_FALSE(tap.send(up, keyA, 0));

    // The shortcut works again at once.
    EXPECT_TRUE(tap.send(down, space, option));
    settle();
    EXPECT_EQ(triggers, 1);
}

TEST_F(GlobalHotkeyMonitorTest, StartIsOnceAndAFailedStartLeavesTheMonitorCurrentForTheRetry)
{
    test::CapturedLog log;
    tap.setStartSucceeds(false);
    EXPECT_FALSE(monitor->start());
    EXPECT_FALSE(monitor->isStarted());
    EXPECT_EQ(GlobalHotkeyMonitor::current(), monitor.get());
    EXPECT_TRUE(log.contains(QStringLiteral("GlobalHotkeyMonitor"), QtWarningMsg,
                             QStringLiteral("Failed to create keyboard event tap — Accessibility permission may be missing")));

    tap.setStartSucceeds(true);
    EXPECT_TRUE(monitor->start());
    EXPECT_TRUE(monitor->start());
    EXPECT_EQ(tap.startCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("GlobalHotkeyMonitor"), QtInfoMsg, QStringLiteral("Global hotkey monitor started")));

    monitor->stop();
    EXPECT_FALSE(tap.isRunning());
    EXPECT_EQ(GlobalHotkeyMonitor::current(), nullptr);
}

TEST_F(GlobalHotkeyMonitorTest, ATapTurnedOffBySystemIsTurnedBackOnAndTheEventPassed)
{
    test::CapturedLog log;
    ASSERT_TRUE(monitor->start());
    log.clear();
    EXPECT_FALSE(tap.send(KeyboardEventTap::tapDisabledByTimeout, 0, 0));
    EXPECT_FALSE(tap.send(KeyboardEventTap::tapDisabledByUserInput, 0, 0));
    EXPECT_EQ(tap.enableCount(), 2);
    EXPECT_EQ(log.messages(QStringLiteral("GlobalHotkeyMonitor")),
              (QStringList{QStringLiteral("Event tap re-enabled after timeout"),
                           QStringLiteral("Event tap re-enabled after user input")}));
}

TEST_F(GlobalHotkeyMonitorTest, AFiringCallsTheHandlerInPlaceWhenItRunsAndNothingOnceTheMonitorIsGone)
{
    monitor->setShortcut(optionSpace);
    ASSERT_TRUE(monitor->start());
    int replaced = 0;
    tap.send(down, space, option);
    monitor->setOnTrigger([&replaced] { ++replaced; });
    settle();
    EXPECT_EQ(triggers, 0);
    EXPECT_EQ(replaced, 1);

    bool escaped = false;
    monitor->setOnEscPressed([&escaped] { escaped = true; });
    tap.send(down, space, option);
    tap.send(down, esc, 0);
    monitor.reset();
    settle();
    EXPECT_EQ(replaced, 1);
    EXPECT_FALSE(escaped);
    EXPECT_EQ(GlobalHotkeyMonitor::current(), nullptr);
}

} // namespace
