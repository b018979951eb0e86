// The shortcut recorder on the fake keyboard event tap and the test clock: what it records from
// each sequence of key events, what it shows meanwhile, every way a recording ends without saving,
// the warning line, and pictures of its states.
#include "Dictation/CapturedLog.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/HotkeyRecorderView.h"
#include "Hotkeys/KeycapRowView.h"
#include "KeyShortcutTestSupport.h"
#include "Platform/Fake/FakeKeyboardEventTap.h"
#include "Platform/DesktopQueue.h"
#include "Platform/Fake/FakeKeyboardLayout.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vantu;
using namespace std::chrono_literals;

namespace {

using namespace vantu::testFlags;
using namespace vantu::testKeys;

const QString mediaWarning = QStringLiteral(
    "此按鍵是媒體功能鍵，使用時會同時觸發系統功能（如調整音量、亮度）。建議改用 Fn + 數字鍵或其他組合。");

// One step of a sequence: a key event through the tap, time passing, or a check that nothing has
// been saved yet.
struct Step {
    enum Kind { key, advance, nothingSavedYet } kind;
    quint32 type = 0;
    quint16 keyCode = 0;
    quint64 flags = 0;
    std::chrono::milliseconds time{0};
};
Step key(quint32 type, quint16 keyCode, quint64 flags = 0)
{
    return {Step::key, type, keyCode, flags, {}};
}
Step wait(std::chrono::milliseconds time)
{
    return {Step::advance, 0, 0, 0, time};
}
Step nothingSavedYet()
{
    return {Step::nothingSavedYet, 0, 0, 0, {}};
}
// Pressing and releasing an ordinary key with these flags held.
std::vector<Step> typed(quint16 keyCode, quint64 flags = 0)
{
    return {key(down, keyCode, flags), key(up, keyCode, flags)};
}

class HotkeyRecorderViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayout::setShared(&keyboardLayout);
        Workspace::setShared(&workspace);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        monitor = std::make_unique<GlobalHotkeyMonitor>(tap);
        ASSERT_TRUE(monitor->start());
        NotificationCenter::defaultCenter().addObserver(NotificationNames::hotkeyShortcutChanged, &observerOwner,
                                                        [this](const Notification&) { ++saves; });
    }
    void TearDown() override
    {
        monitor.reset();
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        Workspace::setShared(nullptr);
        KeyboardLayout::setShared(nullptr);
    }

    // The application goes inactive, and the desktop's answer to which one is in front arrives.
    static void deactivate()
    {
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        DesktopQueue::shared().waitUntilIdle();
        QCoreApplication::processEvents();
    }

    // Types one event and runs what the monitor handed on.
    void send(quint32 type, quint16 keyCode, quint64 flags = 0)
    {
        tap.send(type, keyCode, flags);
        QCoreApplication::processEvents();
    }
    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::key: send(step.type, step.keyCode, step.flags); break;
            case Step::advance: clock->advance(step.time); break;
            case Step::nothingSavedYet: EXPECT_EQ(saves, 0); break;
            }
        }
    }
    static std::optional<KeyShortcut> stored()
    {
        const std::optional<QByteArray> data = SettingsKeys::globalHotkeyShortcut.optionalValue(UserDefaults::standard());
        return data ? KeyShortcut::fromJSON(*data) : std::nullopt;
    }

    test::ScopedTestClock clock;
    FakeKeyboardLayout keyboardLayout;
    FakeKeyboardEventTap tap;
    FakeWorkspace workspace;
    std::unique_ptr<GlobalHotkeyMonitor> monitor;
    QObject observerOwner;
    int saves = 0;
};

std::vector<Step> operator+(std::vector<Step> first, const std::vector<Step>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::optional<KeyShortcut> saved; // none: nothing saved, the recording was cancelled
};

TEST_F(HotkeyRecorderViewTest, SequencesRecordTheirShortcutOnceTheKeysHaveSettled)
{
    const SequenceCase cases[] = {
        {"Fn alone, at its release and without the settle",
         {key(flagsChange, fnKey, fn), key(flagsChange, fnKey, 0)}, KeyShortcut{fnKey, 0, {}}},
        {"two modifiers pressed and released",
         {key(flagsChange, leftSuper, command), key(flagsChange, leftOption, command | option),
          key(flagsChange, leftOption, command), key(flagsChange, leftSuper, 0), wait(299ms), nothingSavedYet(),
          wait(1ms)},
         KeyShortcut{leftSuper, option, {leftOption}}},
        {"one modifier alone",
         {key(flagsChange, rightShift, shift), key(flagsChange, rightShift, 0), wait(300ms)},
         KeyShortcut{rightShift, 0, {}}},
        {"a modifier held with a letter: one settle after the later release",
         std::vector<Step>{key(flagsChange, leftControl, control), key(down, keyK, control), nothingSavedYet(),
                           key(up, keyK, control), wait(200ms), key(flagsChange, leftControl, 0), wait(299ms),
                           nothingSavedYet(), wait(1ms)},
         KeyShortcut{keyK, control, {leftControl}}},
        {"a second key within the settle replaces the first",
         typed(keyA) + std::vector<Step>{wait(299ms)} + typed(keyB) + std::vector<Step>{wait(300ms)},
         KeyShortcut{keyB, 0, {}}},
        {"Esc alone cancels", typed(esc) + std::vector<Step>{wait(1s)}, std::nullopt},
        {"Shift+Esc is recorded",
         std::vector<Step>{key(flagsChange, leftShift, shift)} + typed(esc, shift)
             + std::vector<Step>{key(flagsChange, leftShift, 0), wait(300ms)},
         KeyShortcut{esc, shift, {leftShift}}},
        {"Esc while a key is pending is recorded",
         {key(down, keyA), key(down, esc), key(up, esc), key(up, keyA), wait(300ms)}, KeyShortcut{esc, 0, {}}},
        {"a key above 126 is ignored yet cancels the pending settle",
         typed(keyA) + std::vector<Step>{wait(200ms), key(down, volumeUp), wait(200ms), nothingSavedYet(),
                                         key(up, volumeUp), wait(300ms)},
         KeyShortcut{keyA, 0, {}}},
        {"a modifier key code as a key-down is ignored yet cancels the pending settle",
         typed(keyA) + std::vector<Step>{wait(200ms), key(down, leftShift), wait(200ms), nothingSavedYet(),
                                         key(up, leftShift), wait(300ms)},
         KeyShortcut{keyA, 0, {}}},
        {"F12 is recorded", typed(f12) + std::vector<Step>{wait(300ms)}, KeyShortcut{f12, 0, {}}},
        {"a modifier released before the key is not kept",
         std::vector<Step>{key(flagsChange, leftShift, shift), key(flagsChange, leftShift, 0), wait(100ms)}
             + typed(keyA) + std::vector<Step>{wait(300ms)},
         KeyShortcut{keyA, 0, {}}},
        {"a modifier released before the key, another held with it",
         std::vector<Step>{key(flagsChange, leftShift, shift), key(flagsChange, leftShift, 0),
                           key(flagsChange, leftControl, control)}
             + typed(keyA, control) + std::vector<Step>{key(flagsChange, leftControl, 0), wait(300ms)},
         KeyShortcut{keyA, control, {leftControl}}},
        {"Fn held, then a key: Fn is dropped",
         std::vector<Step>{key(flagsChange, fnKey, fn)} + typed(keyA, fn)
             + std::vector<Step>{key(flagsChange, fnKey, 0), wait(300ms)},
         KeyShortcut{keyA, 0, {}}},
        {"Fn held with a key of its own layer: Fn alone",
         std::vector<Step>{key(flagsChange, fnKey, fn)} + typed(volumeUp, fn)
             + std::vector<Step>{key(flagsChange, fnKey, 0)},
         KeyShortcut{fnKey, 0, {}}},
        {"Caps Lock changes nothing",
         std::vector<Step>{key(flagsChange, capsLockKey, capsLock)} + typed(keyA, capsLock)
             + std::vector<Step>{wait(300ms)},
         KeyShortcut{keyA, 0, {}}},
        {"a bare letter is accepted", typed(keyK) + std::vector<Step>{wait(300ms)}, KeyShortcut{keyK, 0, {}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        saves = 0;
        test::CapturedLog log;
        HotkeyRecorderView view;
        view.startRecording();
        ASSERT_TRUE(monitor->hasRawKeyHandler());
        run(c.steps);

        EXPECT_FALSE(view.isRecording());
        EXPECT_FALSE(monitor->hasRawKeyHandler());
        EXPECT_EQ(saves, c.saved ? 1 : 0);
        EXPECT_EQ(stored(), c.saved);
        if (c.saved) {
            EXPECT_EQ(view.currentShortcut(), *c.saved);
            const QString line = c.saved->keyCode == fnKey ? QStringLiteral("Shortcut recorded: Fn (Globe)")
                                                           : QStringLiteral("Shortcut recorded: <private>");
            EXPECT_EQ(log.messages(QStringLiteral("HotkeyRecorder")), QStringList{line});
        }
        // Nothing more happens later.
        clock->advance(1s);
        EXPECT_EQ(saves, c.saved ? 1 : 0);
    }
}

TEST_F(HotkeyRecorderViewTest, TheCapturedKeysShowAsTheyArePressed)
{
    HotkeyRecorderView view;
    view.startRecording();
    EXPECT_EQ(view.pendingDisplay(), QStringList());
    send(flagsChange, leftSuper, command);
    EXPECT_EQ(view.pendingDisplay(), QStringList{QStringLiteral("Left Super")});
    send(flagsChange, leftOption, command | option);
    EXPECT_EQ(view.pendingDisplay(), (QStringList{QStringLiteral("Left Super"), QStringLiteral("Left Alt")}));
    // A key replaces the flags but not the modifier keys seen.
    send(down, keyK, command);
    EXPECT_EQ(view.pendingDisplay(),
              (QStringList{QStringLiteral("Left Super"), QStringLiteral("Left Alt"), QStringLiteral("K")}));
    send(up, keyK, command);
    send(flagsChange, leftOption, command);
    send(flagsChange, leftSuper, 0);
    clock->advance(HotkeyRecorderView::settleDelay);
    // Alt was no longer held with K: the saved shortcut is Super+K.
    EXPECT_EQ(stored(), (KeyShortcut{keyK, command, {leftSuper}}));
    EXPECT_EQ(view.currentShortcut().displayParts(), (QStringList{QStringLiteral("Left Super"), QStringLiteral("K")}));
}

TEST_F(HotkeyRecorderViewTest, AModifierHeldAtTheStartShowsAtOnceAndCounts)
{
    tap.setCurrentFlags(option);
    HotkeyRecorderView view;
    view.startRecording();
    EXPECT_EQ(view.pendingDisplay(), QStringList{QStringLiteral("Left Alt")});
    send(flagsChange, leftOption, 0);
    clock->advance(HotkeyRecorderView::settleDelay);
    EXPECT_EQ(stored(), (KeyShortcut{leftOption, 0, {}}));

    // Flags that cannot be read seed nothing.
    tap.setCurrentFlags(std::nullopt);
    view.startRecording();
    EXPECT_EQ(view.pendingDisplay(), QStringList());
    view.stopRecording(true);
}

TEST_F(HotkeyRecorderViewTest, ResetStoresTheDefaultAtOnceAndIsOfferedOnlyWhenIdle)
{
    KeyShortcut{keyK, control | option, {}}.save();
    HotkeyRecorderView view;
    view.resize(view.sizeHint());
    saves = 0;
    EXPECT_EQ(view.currentShortcut(), (KeyShortcut{keyK, control | option, {}}));

    // While recording, the button beside the field cancels.
    view.startRecording();
    QTest::mouseClick(view.sideButton(), Qt::LeftButton);
    EXPECT_FALSE(view.isRecording());
    EXPECT_EQ(saves, 0);

    QTest::mouseClick(view.sideButton(), Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stored(), (KeyShortcut{rightControl, 0, {}}));
    EXPECT_EQ(view.currentShortcut(), (KeyShortcut{rightControl, 0, {}}));
    EXPECT_FALSE(view.isRecording());
}

TEST_F(HotkeyRecorderViewTest, TheWarningShowsOnlyWhenIdleAndAsked)
{
    struct Case {
        const char* name;
        KeyShortcut stored;
        QString warning;
    };
    const Case cases[] = {
        {"media key", {f12, 0, {}}, mediaWarning},
        {"kept by the desktop", {49, command, {leftSuper}}, QStringLiteral("此快捷鍵與系統預設 Left SuperSpace 衝突")},
        {"no conflict", {keyK, control, {}}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.stored.save();
        HotkeyRecorderView warned;
        EXPECT_EQ(warned.warningText(), c.warning);
        warned.startRecording();
        EXPECT_EQ(warned.warningText(), QString());
        warned.stopRecording(true);
        EXPECT_EQ(warned.warningText(), c.warning);

        HotkeyRecorderView quiet(false, true);
        EXPECT_EQ(quiet.warningText(), QString());
    }

    // Recording F12 brings the media warning up.
    SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
    HotkeyRecorderView view;
    EXPECT_EQ(view.warningText(), QString());
    view.startRecording();
    run(typed(f12) + std::vector<Step>{wait(HotkeyRecorderView::settleDelay)});
    EXPECT_EQ(view.warningText(), mediaWarning);

    // The texts follow the interface language.
    const QString speechLanguage = QStringLiteral("speechLanguage");
    UserDefaults::standard().setString(speechLanguage, QStringLiteral("en"));
    EXPECT_EQ(HotkeyRecorderView().warningText(),
              QStringLiteral("This is a media function key: using it also triggers a system function (such as volume "
                             "or brightness). Consider Fn + a number key or another combination."));
    UserDefaults::standard().remove(speechLanguage);
}

// Every way to end a recording other than finishing it: nothing is saved, the monitor no longer
// takes the keyboard, and the key still held stays away from the application until released.
TEST_F(HotkeyRecorderViewTest, EveryStopEndsTheRecordingAndSavesNothing)
{
    struct Case {
        const char* name;
        std::function<void(HotkeyRecorderView&, QPushButton&)> stop;
        bool otherButtonClicked;
    };
    const Case cases[] = {
        {"a click on the field",
         [](HotkeyRecorderView& view, QPushButton&) {
             QTest::mouseClick(&view, Qt::LeftButton, {}, view.fieldRect().center());
         },
         false},
        {"the button beside the field",
         [](HotkeyRecorderView& view, QPushButton&) { QTest::mouseClick(view.sideButton(), Qt::LeftButton); }, false},
        {"a left click elsewhere in the application",
         [](HotkeyRecorderView&, QPushButton& other) { QTest::mouseClick(&other, Qt::LeftButton); }, true},
        {"a right click elsewhere in the application",
         [](HotkeyRecorderView&, QPushButton& other) {
             QTest::mousePress(&other, Qt::RightButton);
             QTest::mouseRelease(&other, Qt::RightButton);
         },
         false},
        {"hiding the view", [](HotkeyRecorderView& view, QPushButton&) { view.hide(); }, false},
        {"another application coming to the front",
         [this](HotkeyRecorderView&, QPushButton&) {
             workspace.setFrontmost(RunningApplication{test::fakeProcessID(1), QStringLiteral("other"), {}});
             deactivate();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saves = 0;
        workspace.setFrontmost(std::nullopt);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new HotkeyRecorderView(&window);
        layout->addWidget(view);
        QPushButton other(QStringLiteral("Other"));
        int otherClicks = 0;
        QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
        window.show();
        other.show();

        QTest::mouseClick(view, Qt::LeftButton, {}, view->fieldRect().center());
        ASSERT_TRUE(view->isRecording());
        EXPECT_FALSE(view->isClickMonitorInstalled());
        clock->advance(HotkeyRecorderView::clickMonitorDelay - 1ms);
        EXPECT_FALSE(view->isClickMonitorInstalled());
        clock->advance(1ms);
        EXPECT_TRUE(view->isClickMonitorInstalled());
        send(down, keyA);
        ASSERT_EQ(view->pendingDisplay(), QStringList{QStringLiteral("A")});

        c.stop(*view, other);
        EXPECT_FALSE(view->isRecording());
        EXPECT_FALSE(view->isClickMonitorInstalled());
        EXPECT_FALSE(monitor->hasRawKeyHandler());
        EXPECT_TRUE(monitor->suppressUntilKeyUp());
        EXPECT_EQ(otherClicks, c.otherButtonClicked ? 1 : 0);
        EXPECT_TRUE(tap.send(up, keyA)); // its release is the last event kept away
        EXPECT_FALSE(monitor->suppressUntilKeyUp());
        clock->advance(1s);
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(stored(), std::nullopt);
    }
}

// Holding the whole keyboard takes the input focus from the application's window on X11: that alone
// is no reason to stop.
TEST_F(HotkeyRecorderViewTest, GoingInactiveWhileStillInFrontKeepsRecording)
{
    HotkeyRecorderView view;
    view.startRecording();
    for (const std::optional<RunningApplication>& front :
         {std::optional<RunningApplication>(RunningApplication{QCoreApplication::applicationPid(), QStringLiteral("vantu"), {}}),
          std::optional<RunningApplication>()}) {
        workspace.setFrontmost(front);
        deactivate();
        EXPECT_TRUE(view.isRecording());
    }
    // An answer about an earlier recording does not end a later one.
    workspace.setFrontmost(RunningApplication{test::fakeProcessID(1), QStringLiteral("other"), {}});
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    view.stopRecording(true);
    view.startRecording();
    DesktopQueue::shared().waitUntilIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.isRecording());

    // Without a running monitor nothing holds the keyboard: going inactive is leaving.
    monitor.reset();
    workspace.setFrontmost(std::nullopt);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(view.isRecording());
}

TEST_F(HotkeyRecorderViewTest, ClicksElsewhereStopOnlyOnceTheClickMonitorIsIn)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new HotkeyRecorderView(&window);
    layout->addWidget(view);
    QPushButton other(QStringLiteral("Other"));
    window.show();
    other.show();
    view->startRecording();
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_TRUE(view->isRecording());
    clock->advance(HotkeyRecorderView::clickMonitorDelay);
    // A stop and a new start before the monitor went in: it goes in 0.2 s after the new start.
    view->stopRecording(true);
    view->startRecording();
    clock->advance(HotkeyRecorderView::clickMonitorDelay - 1ms);
    EXPECT_FALSE(view->isClickMonitorInstalled());
    clock->advance(1ms);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(view->isRecording());
}

TEST_F(HotkeyRecorderViewTest, WithoutARunningMonitorTheFieldRecordsNothingUntilStopped)
{
    monitor.reset();
    HotkeyRecorderView view;
    view.resize(view.sizeHint());
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.fieldRect().center());
    EXPECT_TRUE(view.isRecording());
    EXPECT_EQ(view.pendingDisplay(), QStringList());
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.fieldRect().center());
    EXPECT_FALSE(view.isRecording());
    EXPECT_EQ(saves, 0);
}

TEST_F(HotkeyRecorderViewTest, AViewDestroyedWhileRecordingGivesTheKeyboardBack)
{
    {
        HotkeyRecorderView view;
        view.startRecording();
        EXPECT_TRUE(monitor->hasRawKeyHandler());
    }
    EXPECT_FALSE(monitor->hasRawKeyHandler());
    EXPECT_FALSE(tap.send(down, keyA));
    // An event already handed on before the view went reaches nothing.
    HotkeyRecorderView* view = new HotkeyRecorderView;
    view->startRecording();
    tap.send(down, keyK);
    delete view;
    QCoreApplication::processEvents();
    EXPECT_EQ(saves, 0);
}

TEST_F(HotkeyRecorderViewTest, RendersItsStates)
{
    struct Shot {
        const char* name;
        bool compact;
        KeyShortcut stored;
        std::function<void(HotkeyRecorderView&)> prepare;
    };
    const Shot shots[] = {
        {"hotkey-recorder-idle", false, {rightControl, 0, {}}, [](HotkeyRecorderView&) {}},
        {"hotkey-recorder-idle-compact", true, {keyK, control | option, {}}, [](HotkeyRecorderView&) {}},
        {"hotkey-recorder-recording", false, {rightControl, 0, {}},
         [](HotkeyRecorderView& view) { view.startRecording(); }},
        {"hotkey-recorder-recording-pending", false, {rightControl, 0, {}},
         [this](HotkeyRecorderView& view) {
             view.startRecording();
             send(flagsChange, leftSuper, command);
             send(down, keyK, command);
         }},
        {"hotkey-recorder-idle-warning", false, {f12, 0, {}}, [](HotkeyRecorderView&) {}},
    };
    for (const bool dark : {false, true}) {
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            shot.stored.save();
            QWidget frame;
            frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            frame.setAutoFillBackground(true);
            auto* layout = new QVBoxLayout(&frame);
            layout->setContentsMargins(16, 16, 16, 16);
            auto* view = new HotkeyRecorderView(true, shot.compact, &frame);
            layout->addWidget(view);
            frame.setFixedWidth(420);
            // Prepared before it is shown: the field's outline takes its strength without fading.
            shot.prepare(*view);
            frame.show();
            frame.adjustSize();
            const QString path = test::saveScreenshot(
                frame, QString::fromUtf8(shot.name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
            EXPECT_FALSE(path.isEmpty());
            view->stopRecording(true);
        }
    }
}

} // namespace
