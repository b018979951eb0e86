#include "Indicator/ProgressAnimation.h"

#include "Indicator/IndicatorEasing.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QList>

namespace vantu {
namespace {

using namespace std::chrono_literals;

class ProgressAnimationTest : public testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&animation, &ProgressAnimation::valueChanged,
                         [this](double value) { announced.append(value); });
    }

    test::ScopedTestClock clock;
    ProgressAnimation animation;
    QList<double> announced;
};

TEST_F(ProgressAnimationTest, StepsAlongTheCurveAndEndsExactlyOnTime)
{
    const QEasingCurve curve = IndicatorEasing::easeOut();
    animation.animateTo(1.0, 150ms, curve);
    EXPECT_TRUE(animation.isRunning());
    EXPECT_EQ(animation.value(), 0.0);

    // A step every 16 ms; the last one lands on 150 ms, not on the next 16 ms boundary.
    clock->advance(64ms);
    EXPECT_EQ(announced.size(), 4);
    EXPECT_DOUBLE_EQ(animation.value(), curve.valueForProgress(64.0 / 150.0));
    clock->advance(85ms);
    EXPECT_LT(animation.value(), 1.0);
    EXPECT_TRUE(animation.isRunning());
    clock->advance(1ms);
    EXPECT_EQ(animation.value(), 1.0);
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(announced.last(), 1.0);
    for (qsizetype index = 1; index < announced.size(); ++index)
        EXPECT_GT(announced[index], announced[index - 1]);
}

TEST_F(ProgressAnimationTest, ANewRunStartsWhereTheValueStands)
{
    animation.animateTo(1.0, 100ms, QEasingCurve(QEasingCurve::Linear));
    clock->advance(48ms);
    const double reached = animation.value();
    ASSERT_DOUBLE_EQ(reached, 0.48);

    // Back to 0 from there, not from 1.
    animation.animateTo(0.0, 100ms, QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(animation.value(), reached);
    clock->advance(48ms);
    EXPECT_DOUBLE_EQ(animation.value(), reached * (1.0 - 0.48));
    clock->advance(52ms);
    EXPECT_EQ(animation.value(), 0.0);
}

TEST_F(ProgressAnimationTest, StopJumpAndAZeroDurationLeaveNothingRunning)
{
    animation.animateTo(1.0, 100ms, QEasingCurve(QEasingCurve::Linear));
    clock->advance(32ms);
    animation.stop();
    const double stopped = animation.value();
    clock->advance(1s);
    EXPECT_EQ(animation.value(), stopped);
    EXPECT_FALSE(animation.isRunning());

    animation.animateTo(1.0, 100ms, QEasingCurve(QEasingCurve::Linear));
    animation.jumpTo(0.0);
    EXPECT_EQ(animation.value(), 0.0);
    clock->advance(1s);
    EXPECT_EQ(animation.value(), 0.0);

    animation.animateTo(1.0, 0ms, QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(animation.value(), 1.0);
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(clock->activeTimerCount(), 0);

    // A listener may stop the run from inside a step.
    animation.jumpTo(0.0);
    QObject::connect(&animation, &ProgressAnimation::valueChanged, &animation, [this](double value) {
        if (value > 0.2)
            animation.stop();
    });
    animation.animateTo(1.0, 100ms, QEasingCurve(QEasingCurve::Linear));
    clock->advance(1s);
    EXPECT_DOUBLE_EQ(animation.value(), 0.32);
    EXPECT_FALSE(animation.isRunning());
}

} // namespace
} // namespace vantu
