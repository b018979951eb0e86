#include "Indicator/ScreenWithMouse.h"

#include <gtest/gtest.h>

namespace vantu {
namespace {

// Two screens side by side, the right one taller and starting lower; a gap of 100 px below the
// left one's bottom edge belongs to no screen.
const QList<QRectF> sideBySide{QRectF(0, 0, 800, 600), QRectF(800, 100, 1280, 1024)};

struct ScreenCase {
    const char* name;
    QList<QRectF> screens;
    QPointF mouse;
    qsizetype primary;
    qsizetype expected;
};

class ScreenWithMouseRule : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenWithMouseRule, PicksTheScreenHoldingThePointerElseThePrimaryElseTheFirst)
{
    const ScreenCase& c = GetParam();
    EXPECT_EQ(screenIndexWithMouse(c.screens, c.mouse, c.primary), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenWithMouseRule,
    testing::Values(
        ScreenCase{"InsideTheFirst", sideBySide, {400, 300}, 1, 0},
        ScreenCase{"InsideTheSecond", sideBySide, {1500, 900}, 0, 1},
        ScreenCase{"TopLeftCornerBelongsToTheScreen", sideBySide, {800, 100}, 0, 1},
        ScreenCase{"LeftEdgeOfTheFirst", sideBySide, {0, 599.5}, 1, 0},
        ScreenCase{"RightEdgeBelongsToTheNeighbour", sideBySide, {800, 300}, 0, 1},
        ScreenCase{"JustLeftOfTheRightEdge", sideBySide, {799.9, 300}, 1, 0},
        ScreenCase{"BottomEdgeIsOutsideSoThePrimaryIsUsed", sideBySide, {400, 600}, 1, 1},
        ScreenCase{"AboveTheSecondInTheGapUsesThePrimary", sideBySide, {900, 50}, 0, 0},
        ScreenCase{"NoScreenHoldsItAndNoPrimaryUsesTheFirst", sideBySide, {-5, -5}, -1, 0},
        ScreenCase{"PrimaryIndexOutOfRangeUsesTheFirst", sideBySide, {5000, 5000}, 7, 0},
        ScreenCase{"OverlappingScreensTheFirstInTheListWins",
                   {QRectF(0, 0, 800, 600), QRectF(400, 0, 800, 600)}, {500, 10}, 1, 0},
        ScreenCase{"NegativeCoordinatesLeftOfThePrimary",
                   {QRectF(0, 0, 800, 600), QRectF(-1024, 0, 1024, 768)}, {-1024, 767}, 0, 1},
        ScreenCase{"NoScreensAtAll", {}, {10, 10}, -1, -1},
        ScreenCase{"NoScreensIgnoresAStalePrimary", {}, {10, 10}, 0, -1}),
    [](const testing::TestParamInfo<ScreenCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace vantu
