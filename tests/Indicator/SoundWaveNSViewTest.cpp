#include "Indicator/SoundWaveNSView.h"
#include "Indicator/SoundWaveView.h"

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace vantu {
namespace {

using namespace std::chrono_literals;

TEST(SoundWaveNoise, FollowsTheReferencePermutation)
{
    for (const double integer : {-3.0, 0.0, 1.0, 2.0, 255.0, 256.0, 1000.0})
        EXPECT_DOUBLE_EQ(SoundWaveNSView::noise(integer), 0.0) << integer;
    // Entry 0 is 151 (odd) and entry 1 is 160 (even).
    EXPECT_DOUBLE_EQ(SoundWaveNSView::noise(0.5), -0.5);
    EXPECT_DOUBLE_EQ(SoundWaveNSView::noise(1.25), 309.0 / 1024.0);
    // A negative cell wraps to 255 (entry 180, even), whose successor is the first entry again.
    EXPECT_DOUBLE_EQ(SoundWaveNSView::noise(-0.5), 0.5);
    // Continuous across a cell border.
    EXPECT_NEAR(SoundWaveNSView::noise(3.0 - 1e-9), SoundWaveNSView::noise(3.0 + 1e-9), 1e-6);
}

TEST(SoundWaveBars, HeightsAtNoiseTimeZero)
{
    SoundWaveNSView meter;
    meter.setNoiseTime(0.0);
    const double loud[] = {4, 9.40, 9.71, 9.46, 12.52, 12.22, 11.86, 11.91, 10.09, 11.64, 9.94, 8.57, 4};
    const double quiet[] = {4, 4, 4, 4, 4, 4.75, 4.69, 4.86, 4, 4, 4, 4, 4};
    for (int index = 0; index < SoundWaveNSView::barCount; ++index) {
        EXPECT_NEAR(meter.barHeight(index, 6.0, 1.0), loud[index], 0.01) << "bar " << index << " at level 1";
        EXPECT_NEAR(meter.barHeight(index, 6.0, 0.0), quiet[index], 0.01) << "bar " << index << " at level 0";
    }
}

TEST(SoundWaveBars, HumpWidthFollowsTheLevel)
{
    SoundWaveNSView meter;
    meter.setNoiseTime(12.5);
    // At 0.01 the meter still breathes: only the three centre bars move, within 4.375…5.125.
    for (int index = 0; index < SoundWaveNSView::barCount; ++index) {
        const double height = meter.barHeight(index, 6.0, 0.01);
        if (index >= 5 && index <= 7) {
            EXPECT_GE(height, 4.375);
            EXPECT_LE(height, 5.125);
        } else {
            EXPECT_EQ(height, 4.0) << index;
        }
    }
    // Just above it, only bars 5–7 lie inside the hump; at full level all but the outermost two.
    for (int index = 0; index < SoundWaveNSView::barCount; ++index) {
        EXPECT_EQ(meter.barHeight(index, 6.0, 0.011) > 4.0, index >= 5 && index <= 7) << index;
        EXPECT_EQ(meter.barHeight(index, 6.0, 1.0) > 4.0, index != 0 && index != 12) << index;
    }
}

TEST(SoundWaveBars, NeverLeaveFourToTwentyPixels)
{
    SoundWaveNSView meter;
    QRandomGenerator random(7);
    for (int sample = 0; sample < 2000; ++sample) {
        meter.setNoiseTime(random.bounded(1000.0));
        const double level = random.bounded(1.0);
        for (int index = 0; index < SoundWaveNSView::barCount; ++index) {
            const double height = meter.barHeight(index, 6.0, level);
            ASSERT_GE(height, 4.0);
            ASSERT_LE(height, 20.0);
        }
    }
}

struct SmoothingCase {
    const char* name;
    double before;
    float level;
    double after;
};

class SoundWaveSmoothing : public testing::TestWithParam<SmoothingCase> {};

TEST_P(SoundWaveSmoothing, AttacksFastAndReleasesSlowly)
{
    const SmoothingCase& c = GetParam();
    SoundWaveNSView meter;
    meter.resize(67, 20);
    meter.setSmoothedLevel(c.before);
    meter.setNoiseTime(10.0);
    meter.update(c.level);
    EXPECT_NEAR(meter.smoothedLevel(), c.after, 1e-6);
    EXPECT_NEAR(meter.noiseTime(), 10.0 + c.after * 0.12 + 0.06, 1e-6);
}

const double halfTarget = std::pow(0.5f, 0.4f);
const double thirdTarget = std::pow(0.3f, 0.4f);

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundWaveSmoothing,
    testing::Values(SmoothingCase{"FullLevelFromRest", 0.0, 1.0f, 0.5},
                    SmoothingCase{"HalfLevelFromRest", 0.0, 0.5f, halfTarget * 0.5},
                    SmoothingCase{"AboveFullCountsAsFull", 0.0, 2.0f, 0.5},
                    SmoothingCase{"ThresholdIsSilence", 0.5, 0.08f, 0.5 * 0.96},
                    SmoothingCase{"SilenceDecays", 1.0, 0.0f, 0.96},
                    SmoothingCase{"LowerLevelReleasesSlowly", 0.9, 0.3f, thirdTarget * 0.04 + 0.9 * 0.96},
                    SmoothingCase{"NotANumberIsSilence", 0.5, std::numeric_limits<float>::quiet_NaN(), 0.48}),
    [](const testing::TestParamInfo<SmoothingCase>& testCase) { return std::string(testCase.param.name); });

TEST(SoundWaveMeter, WithoutWidthIgnoresUpdates)
{
    SoundWaveNSView meter;
    ASSERT_EQ(meter.width(), 0);
    meter.setSmoothedLevel(0.3);
    meter.setNoiseTime(5.0);
    meter.update(1.0f);
    EXPECT_EQ(meter.smoothedLevel(), 0.3);
    EXPECT_EQ(meter.noiseTime(), 5.0);
    EXPECT_FALSE(meter.isAnimating());
}

TEST(SoundWaveMeter, BarsGrowQuicklyShrinkSlowlyAndResetOnLayout)
{
    test::ScopedTestClock clock;
    SoundWaveNSView meter;
    meter.resize(67, 20);
    meter.setNoiseTime(0.0);
    for (int index = 0; index < SoundWaveNSView::barCount; ++index)
        EXPECT_EQ(meter.barRect(index), QRectF((67 - 56.5) / 2 + index * 4.5, 8, 2.5, 4)) << index;

    meter.update(1.0f);
    const double grown = meter.targetHeight(6);
    ASSERT_GT(grown, 4.0);
    EXPECT_EQ(meter.barRect(6).height(), 4.0);
    clock->advance(20ms);
    EXPECT_GT(meter.barRect(6).height(), 4.0);
    EXPECT_LT(meter.barRect(6).height(), grown);
    clock->advance(20ms);
    EXPECT_EQ(meter.barRect(6).height(), grown);
    // Centred on the middle of the meter.
    EXPECT_DOUBLE_EQ(meter.barRect(6).center().y(), 10.0);
    EXPECT_FALSE(meter.isAnimating());

    meter.update(0.0f);
    const double shrunk = meter.targetHeight(6);
    ASSERT_LT(shrunk, grown);
    clock->advance(40ms);
    EXPECT_GT(meter.barRect(6).height(), shrunk);
    EXPECT_TRUE(meter.isAnimating());
    clock->advance(60ms);
    EXPECT_EQ(meter.barRect(6).height(), shrunk);

    // A new size puts every bar back to rest at once, even in mid-move.
    meter.update(1.0f);
    clock->advance(10ms);
    meter.resize(80, 20);
    for (int index = 0; index < SoundWaveNSView::barCount; ++index)
        EXPECT_EQ(meter.barRect(index), QRectF((80 - 56.5) / 2 + index * 4.5, 8, 2.5, 4)) << index;
    EXPECT_FALSE(meter.isAnimating());
}

TEST(SoundWaveView, HostsTheOneMeterAndGivesItBack)
{
    SoundWaveNSView meter;
    meter.setNoiseTime(42.0);
    QPointer<SoundWaveNSView> alive(&meter);
    {
        auto slot = std::make_unique<SoundWaveView>(&meter);
        slot->place(QRect(10, 5, 67, 20));
        EXPECT_EQ(meter.parentWidget(), slot.get());
        EXPECT_EQ(meter.geometry(), QRect(0, 0, 67, 20));
        // Folded, the meter has no width and takes no level.
        slot->place(QRect(10, 5, 0, 20));
        EXPECT_EQ(meter.width(), 0);
        meter.update(1.0f);
        EXPECT_EQ(meter.noiseTime(), 42.0);
    }
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(meter.parentWidget(), nullptr);
    EXPECT_EQ(meter.noiseTime(), 42.0);
    // A second slot takes the same meter in.
    SoundWaveView again(&meter);
    EXPECT_EQ(meter.parentWidget(), &again);
}

} // namespace
} // namespace vantu
