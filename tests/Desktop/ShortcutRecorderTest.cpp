// The shortcut recorder on the X11 desktop with the real keyboard tap: a shortcut typed into the
// field is saved without reaching the focused application, and the running monitor fires on it.
#include "DesktopTestSupport.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/HotkeyManager.h"
#include "Hotkeys/HotkeyRecorderView.h"
#include "Hotkeys/KeyShortcut.h"
#include "Platform/DesktopQueue.h"
#include "Platform/Linux/X11KeyboardEventTap.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Support/XTestKeys.h"

#include <QGuiApplication>
#include <QTest>

using namespace vantu;
using namespace vantu::test;

namespace {

constexpr quint64 control = KeyShortcut::controlFlag;
constexpr quint64 option = KeyShortcut::optionFlag;

std::optional<KeyShortcut> storedShortcut()
{
    const std::optional<QByteArray> data = SettingsKeys::globalHotkeyShortcut.optionalValue(UserDefaults::standard());
    return data ? KeyShortcut::fromJSON(*data) : std::nullopt;
}

class ShortcutRecorderTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        ASSERT_TRUE(keys.isAvailable());
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        KeyboardLayout::setShared(&layout);
        manager = std::make_unique<HotkeyManager>(tap);
        manager->setOnToggleRecording([this] { ++triggers; });
        manager->start();
        ASSERT_FALSE(manager->hotkeyUnavailable());
    }
    void TearDown() override
    {
        keys.releaseAll();
        manager.reset();
        KeyboardLayout::setShared(nullptr);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
    }

    // Types Ctrl+Alt+K into a recording field and lets it settle; true once it is saved.
    bool recordControlAltK(HotkeyRecorderView& recorder)
    {
        if (!recorder.isRecording())
            return false;
        keys.tap({"LCTL", "LALT", "AC08"});
        // The settle runs on the test clock: move it on until the releases have come in and the
        // combination settled.
        return waitUntil([&] {
            clock->advance(HotkeyRecorderView::settleDelay);
            return !recorder.isRecording();
        });
    }

    QString pressed(const QByteArray& name) const { return u'+' + QString::number(keys.keycode(name)); }
    QString released(const QByteArray& name) const { return u'-' + QString::number(keys.keycode(name)); }

    ScopedTestClock clock;
    XTestKeys keys;
    XkbKeyboardLayout layout;
    X11KeyboardEventTap tap{layout};
    std::unique_ptr<HotkeyManager> manager;
    int triggers = 0;
};

TEST_F(ShortcutRecorderTest, aShortcutTypedIntoTheFieldIsSavedWithoutReachingTheFocusedApplication)
{
    DesktopTestApp app;
    ASSERT_TRUE(app.isRunning());
    ASSERT_TRUE(app.waitUntilActive());
    app.command(QStringLiteral("focus edit"));
    ASSERT_TRUE(waitUntil([&] {
        keys.tap({"LFSH"});
        return app.command(QStringLiteral("keylog")).contains(released("LFSH"));
    }));
    keys.tap({"RTSH"});
    QStringList received;
    const auto receivedUpTo = [&](const QString& last) {
        received.clear();
        waitUntil([&] {
            received += app.command(QStringLiteral("keylog")).split(u',', Qt::SkipEmptyParts);
            return received.contains(last);
        });
        return received;
    };
    receivedUpTo(released("RTSH"));

    // The recorder's own window stays in the background: the application keeps the focus.
    HotkeyRecorderView recorder;
    recorder.setAttribute(Qt::WA_ShowWithoutActivating);
    recorder.show();
    QTest::mouseClick(&recorder, Qt::LeftButton, {}, recorder.fieldRect().center());
    ASSERT_TRUE(recordControlAltK(recorder));
    const KeyShortcut expected{40, control | option, {59, 58}};
    EXPECT_EQ(storedShortcut(), expected);
    EXPECT_EQ(recorder.currentShortcut(), expected);
    EXPECT_EQ(manager->monitor().shortcut(), expected);
    EXPECT_EQ(triggers, 0);

    // None of the recorded keys reached the application; the next key does.
    keys.tap({"AC01"});
    EXPECT_EQ(receivedUpTo(released("AC01")), (QStringList{pressed("AC01"), released("AC01")}));

    // The monitor fires on the new shortcut and keeps its key from the application.
    keys.tap({"LCTL", "LALT", "AC08"});
    EXPECT_TRUE(waitUntil([&] { return triggers == 1; }));
    EXPECT_EQ(receivedUpTo(released("LCTL")),
              (QStringList{pressed("LCTL"), pressed("LALT"), released("LALT"), released("LCTL")}));
}

// The field's own window has the focus: holding the whole keyboard takes the input focus from it,
// which Qt reports as the application going inactive. The recording goes on all the same.
TEST_F(ShortcutRecorderTest, aShortcutTypedIntoTheFocusedWindowOfTheApplicationIsSaved)
{
    DesktopQueue::shared(); // the desktop is asked from its own thread
    HotkeyRecorderView recorder;
    recorder.show();
    recorder.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    QTest::mouseClick(&recorder, Qt::LeftButton, {}, recorder.fieldRect().center());
    ASSERT_TRUE(recorder.isRecording());
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    // The desktop's answer to which application is in front has come back.
    DesktopQueue::shared().waitUntilIdle();
    QCoreApplication::processEvents();
    ASSERT_TRUE(recorder.isRecording());

    ASSERT_TRUE(recordControlAltK(recorder));
    EXPECT_EQ(storedShortcut(), (KeyShortcut{40, control | option, {59, 58}}));
    // With the keyboard given back, the window has the focus again.
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
}

} // namespace
