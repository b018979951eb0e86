// The recording indicator panel offscreen, on two screens side by side: "left" (0, 0, 800 × 600,
// the primary) and "right" (800, 0, 1280 × 1024), with the pointer on the right one. Devices, the
// keyboard tap and the sign-in store are fakes; every delay runs on the test clock.
#include "Indicator/RecordingIndicatorPanel.h"

#include "Foundation/SettingsKeys.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Indicator/CapsuleButton.h"
#include "Indicator/IndicatorEasing.h"
#include "Indicator/LocalizedRecordingIndicator.h"
#include "Indicator/MicrophoneLabel.h"
#include "Indicator/ModeLabel.h"
#include "Indicator/PromptCardButton.h"
#include "Indicator/PromptCardView.h"
#include "Indicator/PromptPanel.h"
#include "Indicator/RecordingIndicatorView.h"
#include "Indicator/SoundWaveNSView.h"
#include "Indicator/SoundWaveView.h"
#include "Indicator/WindowShake.h"
#include "Models/DictationMode.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeKeyboardEventTap.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

namespace vantu {
namespace {

using namespace std::chrono_literals;
using Panel = RecordingIndicatorPanel;

// Runs before main(): the offscreen platform with the two screens.
const bool twoScreens = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VANTU_TEST_DATA_DIR "/Indicator/two-screens.json");
    return true;
}();

const QRect rightScreen(800, 0, 1280, 1024);
// Centred on the right screen, its bottom 8 px above the screen's bottom.
const QRect shownFrame(800 + (1280 - 720) / 2, 1024 - 8 - 110, 720, 110);

constexpr quint32 usbMicrophone = 11;
constexpr quint32 headset = 12;
constexpr quint32 namelessMicrophone = 13;

void click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

class RecordingIndicatorPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(twoScreens);
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        FloatingWindow::setCompositingOverride(true);
        QCursor::setPos(rightScreen.center());

        audio.setDevices({{usbMicrophone, QStringLiteral("usb"), QStringLiteral("USB Mic"), true, AudioTransport::external},
                          {headset, QStringLiteral("bt"), QStringLiteral("Headset"), true, AudioTransport::bluetooth},
                          {namelessMicrophone, QStringLiteral("none"), QString(), true, AudioTransport::builtIn}});
        audio.setDefaultInputDeviceId(usbMicrophone);
        AudioHardware::setShared(&audio);
        AuthManager::setShared(&auth);
        ASSERT_TRUE(monitor.start());

        panel = std::make_unique<Panel>([](SoundEffectPlayer::Effect) {});
        panel->setPeakLevelProvider([this] {
            ++levelRequests;
            return 0.5f;
        });
        panel->setOnPromptDismissed([this] { ++promptDismissals; });
        panel->viewModel().setOnCancel([this] { ++ownerCancels; });
        panel->viewModel().setOnConfirm([this] { ++ownerConfirms; });
        panel->prewarm();
    }

    void TearDown() override
    {
        panel.reset();
        monitor.stop();
        UserDefaults& defaults = UserDefaults::standard();
        for (const SettingsKeys::Key& key : {SettingsKeys::Key(SettingsKeys::alwaysListening),
                                             SettingsKeys::Key(SettingsKeys::showIndicatorMicLabel),
                                             SettingsKeys::Key(SettingsKeys::showIndicatorModeLabel)})
            key.remove(defaults);
        AuthManager::setShared(nullptr);
        AudioHardware::setShared(nullptr);
        FloatingWindow::setCompositingOverride(std::nullopt);
    }

    RecordingIndicatorViewModel& model() { return panel->viewModel(); }
    RecordingIndicatorView* view() { return panel->content()->view(); }

    void startRecording(const std::optional<QString>& modeName = QStringLiteral("郵件"))
    {
        panel->updateState(RecordingState::recording(), modeName, 0);
        panel->showRecording();
    }

    void showPrompt()
    {
        panel->showPrompt(QStringLiteral("需要登入"), QStringLiteral("請先登入再開始聽寫。"), QStringLiteral("登入"),
                          [this] { ++promptActions; });
    }

    void pressEscape()
    {
        tap.send(KeyboardEventTap::keyDown, GlobalHotkeyMonitor::escapeKeyCode);
        tap.send(KeyboardEventTap::keyUp, GlobalHotkeyMonitor::escapeKeyCode);
        // The monitor's turn, then the panel's.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void signIn()
    {
        keychain.save(QStringLiteral("token"), KeychainManager::Key::jwtToken);
        keychain.save(QStringLiteral("user@example.com"), KeychainManager::Key::userEmail);
        auth.restoreSession();
        ASSERT_TRUE(auth.isAuthenticated());
        QCoreApplication::processEvents();
    }

    test::ScopedTestClock clock;
    QTemporaryDir folder;
    FakeAudioHardware audio;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.indicator-panel-tests")};
    UserDefaults authDefaults{folder.filePath(QStringLiteral("auth.json"))};
    AuthManager auth{keychain, authDefaults};
    FakeKeyboardEventTap tap;
    GlobalHotkeyMonitor monitor{tap};
    std::unique_ptr<Panel> panel;
    int levelRequests = 0;
    int promptDismissals = 0;
    int promptActions = 0;
    int ownerCancels = 0;
    int ownerConfirms = 0;
};

TEST_F(RecordingIndicatorPanelTest, PrewarmCreatesTheWindowUnmappedAndFarAway)
{
    EXPECT_TRUE(panel->testAttribute(Qt::WA_WState_Created));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(model().state(), RecordingState::recording());
    for (QScreen* screen : QGuiApplication::screens())
        EXPECT_FALSE(screen->geometry().intersects(panel->geometry()));
}

TEST_F(RecordingIndicatorPanelTest, ShowRecordingShowsOnThePointerScreenAndAsksTheLevelEvery40Milliseconds)
{
    startRecording();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), shownFrame);
    EXPECT_DOUBLE_EQ(panel->opacity(), 1.0);
    EXPECT_EQ(model().microphoneName(), QStringLiteral("USB Mic"));
    EXPECT_EQ(levelRequests, 1) << "the first tick comes at once";

    EXPECT_FALSE(model().waveRevealed());
    clock->advance(40ms);
    EXPECT_TRUE(model().waveRevealed());
    EXPECT_EQ(levelRequests, 2);
    clock->advance(400ms);
    EXPECT_EQ(levelRequests, 12);

    QCursor::setPos(QPoint(100, 100));
    startRecording();
    EXPECT_EQ(panel->geometry(), QRect((800 - 720) / 2, 600 - 8 - 110, 720, 110));
    clock->advance(200ms);
    EXPECT_TRUE(test::waitUntil([&] { return !view()->modeLabel()->isFading(); }));
    EXPECT_FALSE(test::saveScreenshot(*panel, QStringLiteral("indicator-panel-recording")).isEmpty());
}

struct ChipCase {
    const char* name;
    quint32 device;
    bool alwaysListening;
    std::optional<bool> showMicLabel;
    std::optional<bool> showModeLabel;
    std::optional<QString> modeName;
    bool micChipStays;    // still shown after 3 s
    bool modeChipShows;   // shown at first
    bool modeChipStays;   // still shown after 3 s
};

void PrintTo(const ChipCase& chips, std::ostream* out)
{
    *out << chips.name;
}

class RecordingIndicatorPanelChips : public RecordingIndicatorPanelTest, public testing::WithParamInterface<ChipCase> {};

TEST_P(RecordingIndicatorPanelChips, FollowTheDeviceAndTheSettings)
{
    const ChipCase& chips = GetParam();
    UserDefaults& defaults = UserDefaults::standard();
    SettingsKeys::alwaysListening.set(defaults, chips.alwaysListening);
    if (chips.showMicLabel)
        SettingsKeys::showIndicatorMicLabel.set(defaults, *chips.showMicLabel);
    else
        SettingsKeys::showIndicatorMicLabel.remove(defaults);
    if (chips.showModeLabel)
        SettingsKeys::showIndicatorModeLabel.set(defaults, *chips.showModeLabel);
    else
        SettingsKeys::showIndicatorModeLabel.remove(defaults);
    audio.setDefaultInputDeviceId(chips.device);

    startRecording(chips.modeName);
    EXPECT_EQ(model().micLabelVisible(), chips.micChipStays);
    EXPECT_EQ(model().modeLabelVisible(), chips.modeChipShows);
    clock->advance(3s);
    EXPECT_EQ(model().micLabelVisible(), chips.micChipStays);
    EXPECT_EQ(model().modeLabelVisible(), chips.modeChipStays);

    // Processing keeps the chips and the microphone as they are.
    const std::optional<QString> microphone = model().microphoneName();
    audio.setDefaultInputDeviceId(usbMicrophone);
    panel->updateState(RecordingState::processing(), chips.modeName, 0);
    EXPECT_EQ(model().microphoneName(), microphone);
    EXPECT_EQ(model().micLabelVisible(), chips.micChipStays);
    EXPECT_EQ(model().modeLabelVisible(), chips.modeChipStays);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingIndicatorPanelChips,
    testing::Values(
        ChipCase{"BluetoothOpenedForTheDictationPinsTheMicrophone", headset, false, false, std::nullopt, QStringLiteral("郵件"), true, true, true},
        ChipCase{"BluetoothAlwaysListeningHidesIt", headset, true, false, true, QStringLiteral("郵件"), false, true, true},
        ChipCase{"TheMicrophoneSettingPinsAnyDevice", usbMicrophone, true, true, true, QStringLiteral("郵件"), true, true, true},
        ChipCase{"ModeLabelOffShowsTheModeForAWhile", usbMicrophone, false, std::nullopt, false, QStringLiteral("郵件"), false, true, false},
        ChipCase{"NoModeNoModeChip", namelessMicrophone, false, std::nullopt, std::nullopt, std::nullopt, false, false, false}),
    [](const testing::TestParamInfo<ChipCase>& param) { return std::string(param.param.name); });

TEST_F(RecordingIndicatorPanelTest, ANamelessDeviceShowsAsUnknown)
{
    audio.setDefaultInputDeviceId(namelessMicrophone);
    startRecording();
    EXPECT_EQ(model().microphoneName(), QStringLiteral("Unknown"));
}

TEST_F(RecordingIndicatorPanelTest, AnimatedHideWhileRecordingFoldsStopsTheMeterAndUnmapsAfterTheFade)
{
    startRecording();
    clock->advance(100ms);
    const int requests = levelRequests;

    panel->hide(true);
    EXPECT_FALSE(panel->isLevelTimerRunning());
    EXPECT_FALSE(model().waveRevealed());
    EXPECT_EQ(model().state(), RecordingState::idle());
    EXPECT_TRUE(panel->isVisible());
    clock->advance(80ms);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->opacity(), 1.0);
    clock->advance(50ms);
    EXPECT_GT(panel->opacity(), 0.0);
    EXPECT_LT(panel->opacity(), 1.0);
    // Ends at the first frame from 0.18 s on.
    clock->advance(80ms);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(levelRequests, requests);
    EXPECT_EQ(promptDismissals, 0);
}

// The recording capsule: cancel and confirm (20 px each), 5 px on either side of the meter's slot,
// 8 px of padding at both ends; the slot takes up to 67 px.
constexpr int foldedCapsuleWidth = 8 + 20 + 5 + 5 + 20 + 8;
constexpr int meterWidth = 67;

double meterOpacity(const QWidget* slot)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(slot->graphicsEffect());
    return effect != nullptr ? effect->opacity() : 1.0;
}

TEST_F(RecordingIndicatorPanelTest, MeterUnfoldsEasingOutAndFoldsEasingInOnTheClock)
{
    startRecording();
    EXPECT_EQ(view()->capsuleRect().width(), foldedCapsuleWidth);
    EXPECT_FALSE(view()->meterSlot()->isVisible());

    // The unfolding starts 0.04 s in, from nothing.
    clock->advance(40ms);
    EXPECT_TRUE(model().waveRevealed());
    EXPECT_EQ(view()->revealProgress(), 0.0);
    EXPECT_EQ(view()->capsuleRect().width(), foldedCapsuleWidth);

    // Half-way through its 0.15 s, ease-out is well ahead of an even pace.
    clock->advance(80ms);
    const double unfolding = view()->revealProgress();
    EXPECT_NEAR(unfolding, IndicatorEasing::easeOut().valueForProgress(80.0 / 150.0), 1e-9);
    EXPECT_GT(unfolding, 80.0 / 150.0 + 0.15);
    EXPECT_LT(unfolding, 1.0);
    const int slotWidth = static_cast<int>(std::lround(meterWidth * unfolding));
    EXPECT_EQ(view()->capsuleRect().width(), foldedCapsuleWidth + slotWidth);
    EXPECT_EQ(view()->meterSlot()->width(), slotWidth);
    EXPECT_EQ(model().soundWaveView()->width(), slotWidth);
    EXPECT_TRUE(view()->meterSlot()->isVisible());
    EXPECT_NEAR(meterOpacity(view()->meterSlot()), unfolding, 1e-9);
    EXPECT_FALSE(test::saveScreenshot(*panel, QStringLiteral("indicator-panel-recording-unfolding")).isEmpty());

    // At 0.15 s it stands at full width, drawn without a fade.
    clock->advance(70ms);
    EXPECT_EQ(view()->revealProgress(), 1.0);
    EXPECT_EQ(view()->capsuleRect().width(), foldedCapsuleWidth + meterWidth);
    EXPECT_EQ(view()->meterSlot()->width(), meterWidth);
    EXPECT_EQ(view()->meterSlot()->graphicsEffect(), nullptr);

    // An animated hide folds it from the start, ease-in: half-way, most of it is still there.
    // The capsule itself is gone with the idle state.
    panel->hide(true);
    EXPECT_FALSE(model().waveRevealed());
    EXPECT_EQ(view()->revealProgress(), 1.0);
    EXPECT_FALSE(view()->hasCapsule());
    clock->advance(80ms);
    const double folding = view()->revealProgress();
    EXPECT_NEAR(folding, 1.0 - IndicatorEasing::easeIn().valueForProgress(80.0 / 150.0), 1e-9);
    EXPECT_GT(folding, 1.0 - 80.0 / 150.0 + 0.15);
    EXPECT_GT(folding, 0.0);
    clock->advance(70ms);
    EXPECT_EQ(view()->revealProgress(), 0.0);

    // A recording shown while the meter folds starts folded and unfolds again from nothing.
    startRecording();
    clock->advance(40ms + 150ms);
    panel->hide(true);
    clock->advance(80ms);
    ASSERT_GT(view()->revealProgress(), 0.0);
    startRecording();
    EXPECT_EQ(view()->revealProgress(), 0.0);
    EXPECT_EQ(view()->capsuleRect().width(), foldedCapsuleWidth);
    clock->advance(40ms + 80ms);
    EXPECT_NEAR(view()->revealProgress(), unfolding, 1e-9);
    clock->advance(70ms);
    EXPECT_EQ(view()->capsuleRect().width(), foldedCapsuleWidth + meterWidth);
}

struct FreezeCase {
    const char* name;
    std::function<void(Panel&)> interrupt;
};

void PrintTo(const FreezeCase& freeze, std::ostream* out)
{
    *out << freeze.name;
}

class RecordingIndicatorPanelFreezes : public RecordingIndicatorPanelTest,
                                       public testing::WithParamInterface<FreezeCase> {};

TEST_P(RecordingIndicatorPanelFreezes, StopTheMeterWhereItStands)
{
    // Mid-unfolding…
    startRecording();
    clock->advance(40ms + 80ms);
    const double unfolding = view()->revealProgress();
    ASSERT_GT(unfolding, 0.0);
    ASSERT_LT(unfolding, 1.0);
    GetParam().interrupt(*panel);
    clock->advance(1s);
    EXPECT_EQ(view()->revealProgress(), unfolding);

    // …and mid-folding.
    startRecording();
    clock->advance(40ms + 150ms);
    panel->hide(true);
    clock->advance(80ms);
    const double folding = view()->revealProgress();
    ASSERT_GT(folding, 0.0);
    ASSERT_LT(folding, 1.0);
    GetParam().interrupt(*panel);
    clock->advance(1s);
    EXPECT_EQ(view()->revealProgress(), folding);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingIndicatorPanelFreezes,
    testing::Values(FreezeCase{"ShowError", [](Panel& panel) { panel.showError(QStringLiteral("網路錯誤")); }},
                    FreezeCase{"ShowPrompt",
                               [](Panel& panel) {
                                   panel.showPrompt(QStringLiteral("需要登入"), QStringLiteral("請先登入。"),
                                                    QStringLiteral("登入"), [] {});
                               }},
                    FreezeCase{"ImmediateHide", [](Panel& panel) { panel.hide(false); }}),
    [](const testing::TestParamInfo<FreezeCase>& param) { return std::string(param.param.name); });

TEST_F(RecordingIndicatorPanelTest, ShowRecordingDuringTheFadeKeepsTheWindowShown)
{
    startRecording();
    panel->hide(true);
    clock->advance(50ms);
    startRecording();
    clock->advance(1s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->opacity(), 1.0);
    EXPECT_TRUE(panel->isLevelTimerRunning());

    // Also once the fade has begun.
    panel->hide(true);
    clock->advance(130ms);
    ASSERT_LT(panel->opacity(), 1.0);
    startRecording();
    clock->advance(1s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->opacity(), 1.0);
    EXPECT_EQ(panel->geometry(), shownFrame);
}

TEST_F(RecordingIndicatorPanelTest, ImmediateHideDuringAPromptEndsItAtOnceAndGivesTheOwnerItsActionsBack)
{
    showPrompt();
    clock->advance(300ms);
    ASSERT_TRUE(panel->promptPanel().isVisible());

    panel->hide(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->promptPanel().isVisible());
    EXPECT_EQ(promptDismissals, 1);
    model().onCancel()();
    model().onConfirm()();
    EXPECT_EQ(ownerCancels, 1);
    EXPECT_EQ(ownerConfirms, 1);
    EXPECT_EQ(promptActions, 0);
    EXPECT_EQ(tap.swallowRules().escape, false);
}

TEST_F(RecordingIndicatorPanelTest, PromptRisesAndItsCardFollowsAfter80Milliseconds)
{
    showPrompt();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), shownFrame.translated(0, 20));
    EXPECT_DOUBLE_EQ(panel->opacity(), 0.0);
    clock->advance(70ms);
    EXPECT_FALSE(panel->promptPanel().isVisible());
    clock->advance(10ms);
    EXPECT_TRUE(panel->promptPanel().isVisible());
    clock->advance(250ms);
    EXPECT_EQ(panel->geometry(), shownFrame);
    EXPECT_DOUBLE_EQ(panel->opacity(), 1.0);
    EXPECT_TRUE(panel->promptPanel().geometry().bottom() < panel->geometry().bottom());
    EXPECT_FALSE(test::saveScreenshot(*panel, QStringLiteral("indicator-panel-prompt")).isEmpty());
    EXPECT_FALSE(test::saveScreenshot(panel->promptPanel(), QStringLiteral("indicator-panel-prompt-card")).isEmpty());
}

// Each way a prompt can end, and how often it runs the prompt's action.
enum class PromptEnding { capsuleConfirm, capsuleClose, cardAction, escape, signIn };

struct PromptEndingCase {
    const char* name;
    PromptEnding ending;
    int actions;
};

void PrintTo(const PromptEndingCase& ending, std::ostream* out)
{
    *out << ending.name;
}

class RecordingIndicatorPanelPromptEndings : public RecordingIndicatorPanelTest,
                                             public testing::WithParamInterface<PromptEndingCase> {
protected:
    void end(PromptEnding ending)
    {
        switch (ending) {
        case PromptEnding::capsuleConfirm:
            click(view()->signInButton());
            break;
        case PromptEnding::capsuleClose:
            click(view()->closeButton());
            break;
        case PromptEnding::cardAction:
            click(panel->promptPanel().card()->actionButton());
            break;
        case PromptEnding::escape:
            pressEscape();
            break;
        case PromptEnding::signIn:
            signIn();
            break;
        }
    }
};

TEST_P(RecordingIndicatorPanelPromptEndings, HideThePanelWithTheSlideAndRestoreTheOwnersActions)
{
    showPrompt();
    clock->advance(300ms);
    ASSERT_TRUE(panel->promptPanel().isVisible());
    ASSERT_TRUE(tap.swallowRules().escape);

    end(GetParam().ending);
    // The card's own button slides the card out first; the panel follows at its end.
    clock->advance(GetParam().ending == PromptEnding::cardAction ? 200ms : 0ms);
    EXPECT_EQ(promptActions, GetParam().actions);
    EXPECT_EQ(model().state(), RecordingState::idle());
    EXPECT_EQ(promptDismissals, 1);
    // Sinking out, 20 px down, then unmapped; the card too.
    clock->advance(90ms);
    EXPECT_GT(panel->geometry().y(), shownFrame.y());
    clock->advance(200ms);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), shownFrame.translated(0, 20));
    EXPECT_FALSE(panel->promptPanel().isVisible());
    EXPECT_FALSE(panel->isSignInObserved());
    EXPECT_FALSE(tap.swallowRules().escape);

    model().onConfirm()();
    EXPECT_EQ(ownerConfirms, 1);
    EXPECT_EQ(promptActions, GetParam().actions);
    EXPECT_EQ(promptDismissals, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingIndicatorPanelPromptEndings,
    testing::Values(PromptEndingCase{"CapsuleConfirmRunsTheAction", PromptEnding::capsuleConfirm, 1},
                    PromptEndingCase{"CapsuleCloseRunsNothing", PromptEnding::capsuleClose, 0},
                    PromptEndingCase{"CardActionRunsTheAction", PromptEnding::cardAction, 1},
                    PromptEndingCase{"EscapeRunsNothing", PromptEnding::escape, 0},
                    PromptEndingCase{"SigningInRunsNothing", PromptEnding::signIn, 0}),
    [](const testing::TestParamInfo<PromptEndingCase>& param) { return std::string(param.param.name); });

TEST_F(RecordingIndicatorPanelTest, SigningOutDuringAPromptChangesNothingAndEndsTheObservation)
{
    signIn();
    showPrompt();
    clock->advance(300ms);
    ASSERT_TRUE(panel->isSignInObserved());
    auth.signOut();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isSignInObserved());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(model().state().kind(), RecordingState::Kind::prompt);

    signIn();
    clock->advance(300ms);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(promptDismissals, 0);
}

TEST_F(RecordingIndicatorPanelTest, AnEndedPromptLeavesNothingThatActsOnTheNextDictation)
{
    // Closed before its card came: the card never comes.
    showPrompt();
    clock->advance(30ms);
    panel->hide(false);
    startRecording();
    clock->advance(300ms);
    EXPECT_FALSE(panel->promptPanel().isVisible());

    // Closed by Esc: a sign-in during the next recording leaves it alone.
    panel->hide(false);
    showPrompt();
    clock->advance(300ms);
    pressEscape();
    clock->advance(300ms);
    startRecording();
    signIn();
    clock->advance(300ms);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(model().state(), RecordingState::recording());
}

TEST_F(RecordingIndicatorPanelTest, ARecordingStartedSoonAfterAnErrorIsNotHiddenByIt)
{
    panel->showError(QStringLiteral("網路錯誤"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), shownFrame);
    clock->advance(1s);

    startRecording();
    // The dictation's own Esc handler, as the engine installs it.
    int escapes = 0;
    monitor.setOnEscPressed([&escapes] { ++escapes; });
    clock->advance(3s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(model().state(), RecordingState::recording());
    EXPECT_TRUE(panel->isLevelTimerRunning());
    pressEscape();
    EXPECT_EQ(escapes, 1);

    // Left alone, an error hides itself after 3 s.
    panel->showError(QStringLiteral("網路錯誤"));
    clock->advance(2900ms);
    EXPECT_TRUE(panel->isVisible());
    clock->advance(400ms);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(model().state(), RecordingState::idle());
}

class RecordingIndicatorPanelModeMenu : public RecordingIndicatorPanelTest {
protected:
    void SetUp() override
    {
        RecordingIndicatorPanelTest::SetUp();
        modes = {std::make_shared<DictationMode>(QStringLiteral("郵件"), QString(), std::nullopt, std::nullopt, false,
                                                 0, QStringLiteral("envelope")),
                 std::make_shared<DictationMode>(QStringLiteral("A&B"), QString()),
                 std::make_shared<DictationMode>(QStringLiteral("筆記"), QString())};
        panel->setModeListProvider([this] { return modes; });
        panel->setOnModeSelected([this](std::shared_ptr<DictationMode> mode) { picked.append(mode); });
        panel->setOnAutoModeRequested([this] { ++autoRequests; });
    }

    QList<QAction*> menuItems()
    {
        QMenu* menu = panel->currentModeMenu();
        return menu != nullptr ? menu->actions() : QList<QAction*>();
    }

    QList<std::shared_ptr<DictationMode>> modes;
    QList<std::shared_ptr<DictationMode>> picked;
    int autoRequests = 0;
};

TEST_F(RecordingIndicatorPanelModeMenu, ChecksTheShownModeAndOffersAutomaticMatchingAfterAManualPick)
{
    for (const bool manual : {false, true}) {
        model().setModeIsManualOverride(manual);
        startRecording(QStringLiteral("A&B"));
        click(view()->modeLabel());
        const QList<QAction*> items = menuItems();
        ASSERT_EQ(items.size(), 5);
        EXPECT_EQ(items[0]->iconText(), QStringLiteral("回到自動配對"));
        EXPECT_FALSE(items[0]->icon().isNull());
        EXPECT_EQ(items[0]->isEnabled(), manual);
        EXPECT_TRUE(items[1]->isSeparator());
        QStringList names;
        QList<bool> checks;
        for (QAction* item : items.mid(2)) {
            names << item->iconText();
            checks << item->isChecked();
            EXPECT_FALSE(item->icon().isNull());
        }
        EXPECT_EQ(names, (QStringList{QStringLiteral("郵件"), QStringLiteral("A&B"), QStringLiteral("筆記")}));
        EXPECT_EQ(checks, (QList<bool>{false, true, false}));

        items[3]->trigger();
        if (items[0]->isEnabled())
            items[0]->trigger();
        panel->hide(false);
        EXPECT_EQ(panel->currentModeMenu(), nullptr);
    }
    EXPECT_EQ(picked, (QList<std::shared_ptr<DictationMode>>{modes[1], modes[1]}));
    EXPECT_EQ(autoRequests, 1);
}

TEST_F(RecordingIndicatorPanelModeMenu, HideClosesAnOpenMenuAndNoModesOpenNone)
{
    startRecording();
    panel->showModeMenu();
    QPointer<QMenu> menu = panel->currentModeMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    panel->hide(true);
    EXPECT_TRUE(menu == nullptr || !menu->isVisible());

    modes.clear();
    startRecording();
    panel->showModeMenu();
    EXPECT_EQ(panel->currentModeMenu(), nullptr);
}

TEST_F(RecordingIndicatorPanelTest, ShakeSwingsBothWindowsAndLeavesThemWhereTheyStarted)
{
    showPrompt();
    clock->advance(400ms);
    const QPoint panelOrigin = panel->pos();
    const QPoint cardOrigin = panel->promptPanel().pos();

    panel->shake();
    int farthestLeft = 0;
    int farthestRight = 0;
    for (int step = 0; step < 30; ++step) {
        clock->advance(10ms);
        const int offset = panel->pos().x() - panelOrigin.x();
        farthestLeft = std::min(farthestLeft, offset);
        farthestRight = std::max(farthestRight, offset);
        EXPECT_EQ(panel->pos().y(), panelOrigin.y());
    }
    clock->advance(50ms);
    EXPECT_FALSE(panel->isShaking());
    EXPECT_EQ(panel->pos(), panelOrigin);
    EXPECT_EQ(panel->promptPanel().pos(), cardOrigin);
    // 4 % of 720 px each way.
    EXPECT_LE(farthestLeft, -20);
    EXPECT_GE(farthestLeft, -29);
    EXPECT_GE(farthestRight, 20);
    EXPECT_LE(farthestRight, 29);

    // A second shake during the first still ends at the start.
    panel->shake();
    clock->advance(100ms);
    panel->shake();
    clock->advance(400ms);
    EXPECT_EQ(panel->pos(), panelOrigin);
    EXPECT_EQ(panel->promptPanel().pos(), cardOrigin);
}

TEST(WindowShakePath, PassesTheSevenTurningPointsAndReturns)
{
    struct Point {
        double progress;
        double offset;
    };
    const QList<Point> points{{0.0, 0.0},      {1.0 / 7, -28.8}, {2.0 / 7, 28.8}, {3.0 / 7, -28.8},
                              {4.0 / 7, 28.8}, {5.0 / 7, -28.8}, {6.0 / 7, 28.8}, {1.0, 0.0},
                              {0.5 / 7, -14.4}, {2.0, 0.0}};
    for (const Point& point : points)
        EXPECT_NEAR(WindowShake::offsetAt(point.progress, 720), point.offset, 1e-9) << point.progress;
}

TEST_F(RecordingIndicatorPanelTest, WithoutCompositingTheWindowIsCutToWhatItDraws)
{
    FloatingWindow::setCompositingOverride(false);
    SettingsKeys::showIndicatorMicLabel.set(UserDefaults::standard(), true);
    startRecording();
    clock->advance(100ms);
    const QRegion mask = panel->mask();
    const QRect capsule = view()->capsuleRect();
    EXPECT_TRUE(mask.contains(capsule.center()));
    EXPECT_TRUE(mask.contains(view()->microphoneLabel()->geometry().center()));
    EXPECT_TRUE(mask.contains(view()->modeLabel()->geometry().center()));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(capsule.left() - 30, capsule.center().y())));

    // Hidden, nothing of it shows while it waits to be unmapped.
    panel->hide(true);
    EXPECT_FALSE(panel->mask().contains(capsule.center()));
    EXPECT_FALSE(panel->mask().isEmpty());
    clock->advance(300ms);
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
} // namespace vantu
