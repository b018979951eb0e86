// The hotkey manager on the fake keyboard event tap, the fake permission probe and the test clock:
// the report and the 5 s retry of a tap that cannot be installed, the recovery, and shortcuts saved
// while unavailable or running.
#include "Dictation/CapturedLog.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/HotkeyManager.h"
#include "KeyShortcutTestSupport.h"
#include "Platform/Fake/FakeKeyboardEventTap.h"
#include "Platform/Fake/FakeKeyboardLayout.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantu;
using namespace std::chrono_literals;

namespace {

using namespace vantu::testFlags;

constexpr quint16 space = 49;
constexpr quint16 leftOption = 58;
constexpr quint16 rightControl = 62;
const KeyShortcut optionSpace{space, option, {leftOption}};

class HotkeyManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayout::setShared(&layout);
        PermissionProbe::setShared(&permissions);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        manager = std::make_unique<HotkeyManager>(tap);
        manager->setOnToggleRecording([this] { ++toggles; });
        manager->setOnHotkeyUnavailable([this] { ++unavailableReports; });
    }
    void TearDown() override
    {
        manager.reset();
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        PermissionProbe::setShared(nullptr);
        KeyboardLayout::setShared(nullptr);
    }

    // Presses and releases the right Ctrl key (the default shortcut) and runs what it scheduled.
    void pressRightControl()
    {
        tap.send(KeyboardEventTap::flagsChanged, rightControl, control);
        tap.send(KeyboardEventTap::flagsChanged, rightControl, 0);
        QCoreApplication::processEvents();
    }
    // Starts untrusted, with a tap that refuses.
    void startUnavailable()
    {
        permissions.setAccessibilityTrusted(false);
        tap.setStartSucceeds(false);
        manager->start();
    }

    test::ScopedTestClock clock;
    FakeKeyboardLayout layout;
    FakePermissionProbe permissions;
    FakeKeyboardEventTap tap;
    std::unique_ptr<HotkeyManager> manager;
    int toggles = 0;
    int unavailableReports = 0;
};

TEST_F(HotkeyManagerTest, TrustedStartInstallsTheTapAndEachFiringTogglesOnce)
{
    QSignalSpy unavailableChanges(manager.get(), &HotkeyManager::hotkeyUnavailableChanged);
    manager->start();
    EXPECT_TRUE(tap.isRunning());
    EXPECT_FALSE(manager->hotkeyUnavailable());
    EXPECT_FALSE(manager->isRetrying());
    EXPECT_EQ(clock->activeTimerCount(), 0);
    EXPECT_EQ(unavailableReports, 0);
    EXPECT_EQ(unavailableChanges.count(), 0);

    pressRightControl();
    pressRightControl();
    EXPECT_EQ(toggles, 2);
}

TEST_F(HotkeyManagerTest, UntrustedStartReportsOnceRetriesEvery5sAndRecoversQuietly)
{
    test::CapturedLog log;
    startUnavailable();
    EXPECT_EQ(unavailableReports, 1);
    EXPECT_TRUE(manager->hotkeyUnavailable());
    EXPECT_TRUE(manager->isRetrying());

    // Untrusted: the ticks do not even try.
    clock->advance(15s);
    EXPECT_EQ(tap.startAttempts(), 1);

    // Trusted, but the tap still cannot be created: one try per tick, the timer keeps going.
    permissions.setAccessibilityTrusted(true);
    clock->advance(5s);
    EXPECT_EQ(tap.startAttempts(), 2);
    clock->advance(4999ms);
    EXPECT_EQ(tap.startAttempts(), 2);
    EXPECT_TRUE(manager->isRetrying());

    tap.setStartSucceeds(true);
    clock->advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tap.isRunning());
    EXPECT_FALSE(manager->hotkeyUnavailable());
    EXPECT_FALSE(manager->isRetrying());
    EXPECT_EQ(clock->activeTimerCount(), 0);
    EXPECT_EQ(unavailableReports, 1);
    EXPECT_EQ(toggles, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("HotkeyManager"), QtInfoMsg,
                             QStringLiteral("keyboard event tap recovered — hotkey is now available")));

    clock->advance(20s);
    EXPECT_EQ(tap.startCount(), 1);
    pressRightControl();
    EXPECT_EQ(toggles, 1);
}

TEST_F(HotkeyManagerTest, ASecondStartWhileRetryingReplacesTheTimer)
{
    startUnavailable();
    manager->start();
    EXPECT_EQ(unavailableReports, 2);
    EXPECT_EQ(clock->activeTimerCount(), 1);

    permissions.setAccessibilityTrusted(true);
    const int attempts = tap.startAttempts();
    clock->advance(5s);
    EXPECT_EQ(tap.startAttempts(), attempts + 1);
}

TEST_F(HotkeyManagerTest, AShortcutSavedWhileUnavailableIsUsedOnceTheTapComesUp)
{
    startUnavailable();
    optionSpace.save();
    EXPECT_EQ(manager->monitor().shortcut(), optionSpace);

    permissions.setAccessibilityTrusted(true);
    tap.setStartSucceeds(true);
    clock->advance(5s);
    ASSERT_TRUE(tap.isRunning());
    EXPECT_TRUE(tap.send(KeyboardEventTap::keyDown, space, option));
    QCoreApplication::processEvents();
    EXPECT_EQ(toggles, 1);
}

TEST_F(HotkeyManagerTest, AShortcutSavedWhileRunningMatchesTheNextEventWithoutARestart)
{
    test::CapturedLog log;
    manager->start();
    // Without recorded modifier keys the display names the flags alone, in any language.
    KeyShortcut{space, option, {}}.save();
    EXPECT_EQ(log.messages(QStringLiteral("HotkeyManager")), QStringList{QStringLiteral("Hotkey shortcut updated to: AltSpace")});

    EXPECT_TRUE(tap.send(KeyboardEventTap::keyDown, space, option));
    pressRightControl();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(tap.startCount(), 1);
    EXPECT_EQ(tap.swallowRules().shortcut, (KeyboardEventTap::SwallowRules::Combination{space, option}));
}

TEST_F(HotkeyManagerTest, AManagerGoneWhileRetryingLeavesNoTimerAndNoObserver)
{
    startUnavailable();
    manager.reset();
    EXPECT_EQ(clock->activeTimerCount(), 0);
    permissions.setAccessibilityTrusted(true);
    clock->advance(10s);
    optionSpace.save();
    EXPECT_EQ(tap.startAttempts(), 1);
}

} // namespace
