// The segmented level meter: the fill of each bar for a level, the colour and opacity it is drawn
// in (read back from the rendered pixels), the eased change, and its size.
#include "Features/Settings/AudioLevelBar.h"

#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>

#include <array>
#include <cmath>
#include <limits>

namespace vantu {
namespace {

struct LevelCase {
    const char* name;
    float level;
    std::array<float, 6> fills;
};

const LevelCase levelCases[] = {
    {"Silent", 0.0f, {0, 0, 0, 0, 0, 0}},
    {"ASliverOfTheFirstBar", 0.1f, {0.6f, 0, 0, 0, 0, 0}},
    // The third bar's upper bound is exactly one half.
    {"Half", 0.5f, {1, 1, 1, 0, 0, 0}},
    {"ThreeAndAThird", 0.55f, {1, 1, 1, 0.3f, 0, 0}},
    {"Full", 1.0f, {1, 1, 1, 1, 1, 1}},
    {"AboveFull", 1.7f, {1, 1, 1, 1, 1, 1}},
    {"Negative", -0.2f, {0, 0, 0, 0, 0, 0}},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0, 0, 0}},
};

// `color` drawn over `background`.
QColor over(const QColor& color, const QColor& background)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + background.redF() * (1 - a)),
                            float(color.greenF() * a + background.greenF() * (1 - a)),
                            float(color.blueF() * a + background.blueF() * (1 - a)));
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

std::string describe(const QColor& color)
{
    return color.name(QColor::HexArgb).toStdString();
}

class AudioLevelBarLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(AudioLevelBarLevels, FillsEachBarAndDrawsItInItsColour)
{
    const LevelCase& c = GetParam();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AudioLevelBar bar(c.level, 6);
        const QPalette palette = dark ? Theme::darkPalette() : Theme::lightPalette();
        bar.setPalette(palette);
        bar.setAutoFillBackground(true);
        bar.resize(bar.sizeHint());
        const QImage image = bar.grab().toImage();
        const QColor background = palette.color(QPalette::Window);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE("bar " + std::to_string(i));
            const float fill = AudioLevelBar::fill(i, 6, c.level);
            EXPECT_NEAR(fill, c.fills[size_t(i)], 1e-5);
            EXPECT_NEAR(bar.shownFills().value(i), fill, 1e-6);
            const QColor expected = c.fills[size_t(i)] > 0
                ? Theme::withOpacity(dark ? QColor(48, 209, 88) : QColor(52, 199, 89), 0.3 + 0.7 * double(c.fills[size_t(i)]))
                : Theme::withOpacity(Theme::primary(palette), 0.1);
            EXPECT_NEAR(AudioLevelBar::barColor(fill, palette).alphaF(), expected.alphaF(), 1e-3);
            // The middle of the bar, away from its rounded corners.
            const QColor pixel = image.pixelColor(i * (AudioLevelBar::barWidth + AudioLevelBar::barSpacing) + 2, 7);
            EXPECT_TRUE(near(pixel, over(expected, background)))
                << describe(pixel) << " instead of " << describe(over(expected, background));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioLevelBarLevels, testing::ValuesIn(levelCases),
                         [](const testing::TestParamInfo<LevelCase>& testCase) { return std::string(testCase.param.name); });

TEST(AudioLevelBar, TheFourthBarAtFiftyFivePercentIsGreenAtOpacityPointFiveOne)
{
    const float fill = AudioLevelBar::fill(3, 6, 0.55f);
    EXPECT_NEAR(AudioLevelBar::barColor(fill, Theme::lightPalette()).alphaF(), 0.51, 1e-3);
}

TEST(AudioLevelBar, ALevelChangeEasesToTheNewFillsAndRepeatingALevelChangesNothing)
{
    AudioLevelBar bar(0.0f, 6);
    bar.resize(bar.sizeHint());
    bar.show();
    bar.setLevel(1.0f);
    // The change is drawn from the old fills on: nothing jumps.
    EXPECT_TRUE(bar.isAnimating());
    EXPECT_LT(bar.shownFills().value(5), 1.0f);
    ASSERT_TRUE(test::waitUntil([&] { return !bar.isAnimating(); }));
    EXPECT_EQ(bar.shownFills(), QList<float>(6, 1.0f));

    bar.setLevel(1.0f);
    EXPECT_FALSE(bar.isAnimating());
    bar.setLevel(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(test::waitUntil([&] { return !bar.isAnimating(); }));
    EXPECT_EQ(bar.shownFills(), QList<float>(6, 0.0f));
    bar.setLevel(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(bar.isAnimating());
}

TEST(AudioLevelBar, IsFourPixelBarsTwoApartFourteenHigh)
{
    struct SizeCase {
        int count;
        QSize size;
    };
    for (const SizeCase c : {SizeCase{6, QSize(34, 14)}, SizeCase{1, QSize(4, 14)}, SizeCase{0, QSize(0, 14)},
                             SizeCase{-3, QSize(0, 14)}}) {
        AudioLevelBar bar(0.5f, c.count);
        EXPECT_EQ(bar.sizeHint(), c.size) << c.count;
        EXPECT_EQ(bar.shownFills().size(), std::max(0, c.count));
    }
}

TEST(AudioLevelBar, RendersItsLevelsInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget strip;
        strip.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        strip.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&strip);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(16);
        for (const LevelCase& c : levelCases)
            row->addWidget(new AudioLevelBar(c.level, 6, &strip));
        strip.resize(strip.sizeHint());
        EXPECT_FALSE(test::saveScreenshot(strip, dark ? QStringLiteral("settings-audio-level-bar-dark")
                                                        : QStringLiteral("settings-audio-level-bar-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
