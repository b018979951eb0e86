#include "Indicator/RecordingIndicatorViewModel.h"
#include "Indicator/SoundWaveNSView.h"

#include "Foundation/Clock.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>

namespace vantu {
namespace {

using namespace std::chrono_literals;
using Model = RecordingIndicatorViewModel;

TEST(RecordingIndicatorViewModel, StartsAtRest)
{
    test::ScopedTestClock clock;
    Model model;
    EXPECT_EQ(model.state(), RecordingState::idle());
    EXPECT_EQ(model.audioLevel(), 0.0f);
    EXPECT_FALSE(model.waveRevealed());
    EXPECT_EQ(model.microphoneName(), std::nullopt);
    EXPECT_FALSE(model.isBluetoothMicrophone());
    EXPECT_EQ(model.modeName(), std::nullopt);
    EXPECT_FALSE(model.modeIsManualOverride());
    EXPECT_FALSE(model.micLabelVisible());
    EXPECT_FALSE(model.modeLabelVisible());
    EXPECT_FALSE(model.onModeLabelTap());
    EXPECT_FALSE(model.onCancel());
    EXPECT_FALSE(model.onConfirm());
    EXPECT_EQ(model.micHideWork(), nullptr);
    EXPECT_EQ(model.modeHideWork(), nullptr);
    ASSERT_NE(model.soundWaveView(), nullptr);
    EXPECT_EQ(model.soundWaveView()->smoothedLevel(), 0.0);
    EXPECT_EQ(model.soundWaveView()->size(), QSize(0, 0));
    EXPECT_EQ(clock->activeTimerCount(), 0);
}

// Each write runs twice: the first must notify once (a change), the second not at all.
struct WriteCase {
    const char* name;
    std::function<void(Model&)> write;
    void (Model::*signal)();
    bool secondNotifies = false;
};

class RecordingIndicatorViewModelWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(RecordingIndicatorViewModelWrites, NotifyOnlyOnChange)
{
    const WriteCase& c = GetParam();
    Model model;
    model.setState(RecordingState::error(QStringLiteral("網路中斷")));
    model.setMicrophoneName(QStringLiteral("USB Mic"));
    model.setModeName(QStringLiteral("郵件"));
    QSignalSpy spy(&model, c.signal);
    c.write(model);
    EXPECT_EQ(spy.size(), 1) << "first write";
    c.write(model);
    EXPECT_EQ(spy.size(), c.secondNotifies ? 2 : 1) << "second write";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingIndicatorViewModelWrites,
    testing::Values(
        WriteCase{"ErrorWithAnotherMessage", [](Model& m) { m.setState(RecordingState::error(QStringLiteral("逾時"))); },
                  &Model::stateChanged},
        WriteCase{"Recording", [](Model& m) { m.setState(RecordingState::recording()); }, &Model::stateChanged},
        WriteCase{"PromptTitle",
                  [](Model& m) { m.setState(RecordingState::prompt(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"))); },
                  &Model::stateChanged},
        WriteCase{"AudioLevel", [](Model& m) { m.setAudioLevel(0.5f); }, &Model::audioLevelChanged},
        // A NaN never equals the stored level.
        WriteCase{"AudioLevelNaN", [](Model& m) { m.setAudioLevel(std::numeric_limits<float>::quiet_NaN()); },
                  &Model::audioLevelChanged, true},
        WriteCase{"WaveRevealed", [](Model& m) { m.setWaveRevealed(true); }, &Model::waveRevealedChanged},
        WriteCase{"MicrophoneNameCleared", [](Model& m) { m.setMicrophoneName(std::nullopt); },
                  &Model::microphoneNameChanged},
        WriteCase{"MicrophoneNameEmptyIsNotAbsent", [](Model& m) { m.setMicrophoneName(QString()); },
                  &Model::microphoneNameChanged},
        WriteCase{"Bluetooth", [](Model& m) { m.setIsBluetoothMicrophone(true); }, &Model::isBluetoothMicrophoneChanged},
        WriteCase{"ModeName", [](Model& m) { m.setModeName(QStringLiteral("筆記")); }, &Model::modeNameChanged},
        WriteCase{"ManualOverride", [](Model& m) { m.setModeIsManualOverride(true); }, &Model::modeIsManualOverrideChanged},
        WriteCase{"PinnedMicReveal", [](Model& m) { m.revealMicLabel(true); }, &Model::micLabelVisibleChanged},
        WriteCase{"PinnedModeReveal", [](Model& m) { m.revealModeLabel(true); }, &Model::modeLabelVisibleChanged},
        // Actions and pending hides are announced at every write.
        WriteCase{"OnCancel", [](Model& m) { m.setOnCancel({}); }, &Model::onCancelChanged, true},
        WriteCase{"OnConfirm", [](Model& m) { m.setOnConfirm([] {}); }, &Model::onConfirmChanged, true},
        WriteCase{"OnModeLabelTap", [](Model& m) { m.setOnModeLabelTap({}); }, &Model::onModeLabelTapChanged, true},
        WriteCase{"UnpinnedMicReveal", [](Model& m) { m.revealMicLabel(false); }, &Model::micHideWorkChanged, true}),
    [](const testing::TestParamInfo<WriteCase>& testCase) { return std::string(testCase.param.name); });

TEST(RecordingIndicatorViewModel, EqualErrorMessageIsNoChange)
{
    Model model;
    model.setState(RecordingState::error(QStringLiteral("網路中斷")));
    QSignalSpy spy(&model, &Model::stateChanged);
    model.setState(RecordingState::error(QStringLiteral("網路中斷")));
    EXPECT_EQ(spy.size(), 0);
    model.setState(RecordingState::error(QStringLiteral("網路中斷了")));
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(model.state().message(), QStringLiteral("網路中斷了"));
}

// The chip operations on the test clock. Both chips work alike; each case runs on both.
struct ChipCase {
    const char* name;
    std::function<void(Model&, TestClock&, bool mic)> steps;
    // Visible right after the steps, and again 2.5 s later.
    bool visibleAfterSteps;
    bool visibleLater;
};

class RecordingIndicatorChips : public testing::TestWithParam<ChipCase> {};

void reveal(Model& model, bool mic, bool pinned)
{
    mic ? model.revealMicLabel(pinned) : model.revealModeLabel(pinned);
}

TEST_P(RecordingIndicatorChips, HideOnSchedule)
{
    const ChipCase& c = GetParam();
    for (const bool mic : {true, false}) {
        SCOPED_TRACE(mic ? "microphone chip" : "mode chip");
        test::ScopedTestClock clock;
        Model model;
        const auto visible = [&] { return mic ? model.micLabelVisible() : model.modeLabelVisible(); };
        c.steps(model, clock.clock(), mic);
        EXPECT_EQ(visible(), c.visibleAfterSteps);
        clock->advance(2500ms);
        EXPECT_EQ(visible(), c.visibleLater);
        clock->advance(10s);
        EXPECT_EQ(visible(), c.visibleLater);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingIndicatorChips,
    testing::Values(
        // The chip goes 2.5 s after the second reveal, not after the first.
        ChipCase{"TwoUnpinnedRevealsOneSecondApart",
                 [](Model& m, TestClock& clock, bool mic) {
                     reveal(m, mic, false);
                     clock.advance(1000ms);
                     reveal(m, mic, false);
                     clock.advance(1500ms);
                     EXPECT_TRUE(mic ? m.micLabelVisible() : m.modeLabelVisible()) << "at the first reveal's 2.5 s";
                     clock.advance(999ms);
                 },
                 true, false},
        ChipCase{"PinnedAfterUnpinnedStays",
                 [](Model& m, TestClock& clock, bool mic) {
                     reveal(m, mic, false);
                     clock.advance(1000ms);
                     reveal(m, mic, true);
                 },
                 true, true},
        ChipCase{"UnpinnedAfterPinnedHides",
                 [](Model& m, TestClock& clock, bool mic) {
                     reveal(m, mic, true);
                     clock.advance(5000ms);
                     reveal(m, mic, false);
                 },
                 true, false},
        ChipCase{"HideWhileAHideIsPending",
                 [](Model& m, TestClock& clock, bool mic) {
                     reveal(m, mic, false);
                     clock.advance(500ms);
                     mic ? m.hideMicLabel() : m.hideModeLabel();
                 },
                 false, false},
        // A hide that was cancelled cannot take down a later pinned reveal.
        ChipCase{"CancelledHideStaysCancelled",
                 [](Model& m, TestClock& clock, bool mic) {
                     reveal(m, mic, false);
                     mic ? m.hideMicLabel() : m.hideModeLabel();
                     clock.advance(100ms);
                     reveal(m, mic, true);
                 },
                 true, true}),
    [](const testing::TestParamInfo<ChipCase>& testCase) { return std::string(testCase.param.name); });

TEST(RecordingIndicatorViewModel, RevealOfAVisibleChipAnnouncesOnlyItsNewHide)
{
    test::ScopedTestClock clock;
    Model model;
    model.revealMicLabel(true);
    QSignalSpy visibility(&model, &Model::micLabelVisibleChanged);
    QSignalSpy work(&model, &Model::micHideWorkChanged);
    model.revealMicLabel(false);
    EXPECT_EQ(visibility.size(), 0);
    EXPECT_EQ(work.size(), 1);
    EXPECT_NE(model.micHideWork(), nullptr);
    // The hides go with the model: nothing stays scheduled on the clock.
    model.revealModeLabel(false);
    EXPECT_EQ(clock->activeTimerCount(), 2);
}

TEST(RecordingIndicatorViewModel, PendingHidesGoWithTheModel)
{
    test::ScopedTestClock clock;
    auto model = std::make_unique<Model>();
    model->revealMicLabel(false);
    model->revealModeLabel(false);
    model.reset();
    EXPECT_EQ(clock->activeTimerCount(), 0);
    clock->advance(3s);
}

} // namespace
} // namespace vantu
