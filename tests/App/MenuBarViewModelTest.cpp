// The menu-bar view model with the recording orchestrator on fakes (indicator panel, recorder,
// update manager, platform), a hotkey manager on the fake keyboard event tap, and the test clock:
// when the shortcut starts, what a firing does, the Accessibility prompt, the state provider, and the
// tray header on the orchestrator's state.
#include "App/MainWindowManager.h"
#include "App/MenuBarView.h"
#include "App/MenuBarViewModel.h"

#include "Dictation/RecordingOrchestrator.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/HotkeyManager.h"
#include "Hotkeys/HotkeyToggleOverride.h"
#include "Localization/Localized.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeDesktopColorScheme.h"
#include "Platform/Fake/FakeKeyboardEventTap.h"
#include "Platform/Fake/FakeKeyboardLayout.h"
#include "Platform/Fake/FakeOutputVolume.h"
#include "Platform/Fake/FakePasteboard.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeSyntheticKeyboard.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/Fake/FakeWindowCapture.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/OrchestratorFakes.h"
#include "Support/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

constexpr quint16 rightControl = 62;

class MenuBarViewModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(storeDir.isValid());
        KeyboardLayout::setShared(&layout);
        PermissionProbe::setShared(&permissions);
        Workspace::setShared(&workspace);
        Accessibility::setShared(&accessibility);
        Pasteboard::setGeneral(&pasteboard);
        SyntheticKeyboard::setShared(&keyboard);
        WindowCapture::setShared(&windowCapture);
        TextRecognizer::setShared(&textRecognizer);
        AudioHardware::setShared(&audioHardware);
        OutputVolumeControl::setShared(&outputVolume);
        SettingsKeys::onboardingCompleted.remove(UserDefaults::standard());
    }

    void TearDown() override
    {
        model.reset();
        hotkeyToggleOverride() = nullptr;
        SettingsKeys::onboardingCompleted.remove(UserDefaults::standard());
        KeyboardLayout::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
        Workspace::setShared(nullptr);
        Accessibility::setShared(nullptr);
        Pasteboard::setGeneral(nullptr);
        SyntheticKeyboard::setShared(nullptr);
        WindowCapture::setShared(nullptr);
        TextRecognizer::setShared(nullptr);
        AudioHardware::setShared(nullptr);
        OutputVolumeControl::setShared(nullptr);
    }

    // The view model as the application builds it, configured without a store.
    void configure(bool onboardingCompleted, bool trusted, bool tapStarts)
    {
        SettingsKeys::onboardingCompleted.set(UserDefaults::standard(), onboardingCompleted);
        permissions.setAccessibilityTrusted(trusted);
        tap.setStartSucceeds(tapStarts);

        auto fakePanel = std::make_unique<FakeIndicatorPanel>();
        panel = fakePanel.get();
        RecordingOrchestrator::Collaborators collaborators;
        collaborators.panel = std::move(fakePanel);
        collaborators.recorder = std::make_shared<FakeDictationRecorder>();
        collaborators.client = &client;
        collaborators.auth = &auth;
        collaborators.playSound = [](SoundEffectPlayer::Effect) {};
        auto orchestrator = std::make_unique<RecordingOrchestrator>(std::move(collaborators));
        orchestrator->setNeighbours({{}, &updates, {}});
        model = std::make_unique<MenuBarViewModel>(std::move(orchestrator), std::make_unique<HotkeyManager>(tap), updates);
        model->configure(nullptr);
        panel->calls.clear();
    }

    // One press and release of the default shortcut, and what it scheduled.
    void pressShortcut()
    {
        tap.send(KeyboardEventTap::flagsChanged, rightControl, KeyShortcut::controlFlag);
        tap.send(KeyboardEventTap::flagsChanged, rightControl, 0);
        QCoreApplication::processEvents();
    }

    RecordingState state() const { return model->orchestrator().state(); }

    ScopedTestClock clock;
    QTemporaryDir storeDir;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.menu-bar-tests")};
    UserDefaults authDefaults{storeDir.filePath(QStringLiteral("auth-settings.json"))};
    VantuAPIClient client{keychain};
    AuthManager auth{keychain, authDefaults};

    FakeKeyboardLayout layout;
    FakeKeyboardEventTap tap;
    FakePermissionProbe permissions;
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
    FakePasteboard pasteboard;
    FakeSyntheticKeyboard keyboard;
    FakeWindowCapture windowCapture;
    FakeTextRecognizer textRecognizer;
    FakeAudioHardware audioHardware;
    FakeOutputVolume outputVolume;
    FakeUpdateGate updates;

    FakeIndicatorPanel* panel = nullptr; // owned by the orchestrator
    std::unique_ptr<MenuBarViewModel> model;
};

TEST_F(MenuBarViewModelTest, DuringOnboardingWithoutAccessibilityTheShortcutStartsOnTheFirstGrantOnly)
{
    configure(false, false, true);
    EXPECT_EQ(tap.startAttempts(), 0);
    EXPECT_TRUE(model->isWaitingForAccessibility());

    NotificationCenter::defaultCenter().post(NotificationNames::onboardingAccessibilityGranted);
    EXPECT_TRUE(tap.isRunning());
    EXPECT_FALSE(model->isWaitingForAccessibility());

    NotificationCenter::defaultCenter().post(NotificationNames::onboardingAccessibilityGranted);
    EXPECT_EQ(tap.startAttempts(), 1);
}

TEST_F(MenuBarViewModelTest, DuringOnboardingWithAccessibilityTheShortcutStartsAtOnce)
{
    configure(false, true, true);
    EXPECT_TRUE(tap.isRunning());
    EXPECT_FALSE(model->isWaitingForAccessibility());
}

TEST_F(MenuBarViewModelTest, AFailingTapAfterOnboardingShowsTheAccessibilityPrompt1Point5sLater)
{
    configure(true, false, false);
    EXPECT_TRUE(model->hotkeyManager().hotkeyUnavailable());
    clock->advance(1499ms);
    EXPECT_TRUE(state().is(RecordingState::Kind::idle));
    clock->advance(1ms);
    ASSERT_TRUE(state().is(RecordingState::Kind::prompt));
    EXPECT_EQ(state().title(), localized("需要輔助使用權限"));
}

TEST_F(MenuBarViewModelTest, AFailingTapDuringOnboardingShowsNoPromptAndKeepsRetrying)
{
    configure(false, false, false);
    NotificationCenter::defaultCenter().post(NotificationNames::onboardingAccessibilityGranted);
    EXPECT_EQ(tap.startAttempts(), 1);
    clock->advance(5s);
    EXPECT_TRUE(state().is(RecordingState::Kind::idle));
    EXPECT_TRUE(panel->calls.isEmpty()) << panel->calls.join(u' ').toStdString();

    permissions.setAccessibilityTrusted(true);
    clock->advance(5s);
    EXPECT_EQ(tap.startAttempts(), 2);
    EXPECT_TRUE(model->hotkeyManager().isRetrying());
}

TEST_F(MenuBarViewModelTest, APromptDueAfterTheViewModelIsGoneIsNotShown)
{
    configure(true, false, false);
    model.reset();
    clock->advance(2s);
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

TEST_F(MenuBarViewModelTest, WhileTheOverrideIsSetFiringsCallItOnlyThenToggleAgain)
{
    // An update is required: a toggle of the orchestrator shows the update prompt.
    updates.required = true;
    configure(true, true, true);
    int practiceToggles = 0;
    hotkeyToggleOverride() = [&practiceToggles] { ++practiceToggles; };

    pressShortcut();
    pressShortcut();
    EXPECT_EQ(practiceToggles, 2);
    EXPECT_TRUE(state().is(RecordingState::Kind::idle));
    EXPECT_TRUE(panel->calls.isEmpty()) << panel->calls.join(u' ').toStdString();

    hotkeyToggleOverride() = nullptr;
    pressShortcut();
    EXPECT_EQ(practiceToggles, 2);
    EXPECT_TRUE(state().is(RecordingState::Kind::prompt));
}

TEST_F(MenuBarViewModelTest, TheStateProviderGivesTheLiveStateAndIdleOnceTheViewModelIsGone)
{
    updates.required = true;
    configure(true, true, true);
    ASSERT_TRUE(updates.orchestratorStateProvider);
    EXPECT_TRUE(updates.orchestratorStateProvider().is(RecordingState::Kind::idle));

    pressShortcut();
    ASSERT_TRUE(state().is(RecordingState::Kind::prompt));
    EXPECT_EQ(updates.orchestratorStateProvider(), state());

    model.reset();
    EXPECT_TRUE(updates.orchestratorStateProvider().is(RecordingState::Kind::idle));
}

TEST_F(MenuBarViewModelTest, TheTrayHeaderFollowsTheOrchestratorsState)
{
    updates.required = true;
    configure(true, true, true);
    FakeActivationPolicy policy;
    FakeDesktopColorScheme scheme;
    MainWindowManager windows(UserDefaults::standard(), policy, scheme);
    MenuBarView menu(MenuBarView::StateSource::of(model->orchestrator()), updates, windows, [] {});
    EXPECT_EQ(menu.statusAction()->text(), localized("就緒"));

    pressShortcut();
    ASSERT_TRUE(state().is(RecordingState::Kind::prompt));
    EXPECT_EQ(menu.statusAction()->text(), state().statusText());

    // Without an orchestrator the header reads idle.
    model.reset();
    menu.retranslate();
    EXPECT_EQ(menu.statusAction()->text(), localized("就緒"));
}

} // namespace
