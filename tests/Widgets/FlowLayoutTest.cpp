#include "Widgets/FlowLayout.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace vantu {
namespace {

struct FlowCase {
    const char* name;
    QList<QSizeF> sizes;
    qreal width;
    qreal spacing;
    QList<QPointF> positions;
    QSizeF size;
};

class FlowLayoutArrangement : public testing::TestWithParam<FlowCase> {};

TEST_P(FlowLayoutArrangement, BreaksRowsOnlyWhenTheNextItemWouldCrossTheWidth)
{
    const FlowCase& c = GetParam();
    const FlowLayout::Arrangement result = FlowLayout::arrange(c.sizes, c.width, c.spacing);
    EXPECT_EQ(result.positions, c.positions);
    EXPECT_EQ(result.size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowLayoutArrangement,
    testing::Values(
        // 40 + 8 + 52 ends exactly at 100: it stays; the third item wraps.
        FlowCase{"ExactFitStaysOnTheRow", {{40, 20}, {52, 20}, {10, 20}}, 100, 8,
                 {{0, 0}, {48, 0}, {0, 28}}, {100, 48}},
        // One unit more and the second item wraps instead.
        FlowCase{"OneMoreUnitWraps", {{40, 20}, {53, 20}}, 100, 8, {{0, 0}, {0, 28}}, {53, 48}},
        FlowCase{"WideFirstItemStaysAtTheOriginAndSetsTheWidth", {{150, 20}}, 100, 8, {{0, 0}}, {150, 20}},
        // A wide item that starts a later row also stays, on its own row.
        FlowCase{"WideItemAfterOthersGetsARowOfItsOwn", {{30, 10}, {150, 20}, {30, 10}}, 100, 8,
                 {{0, 0}, {0, 18}, {0, 46}}, {150, 56}},
        FlowCase{"UnspecifiedWidthGivesOneRow", {{40, 20}, {52, 20}, {10, 20}}, FlowLayout::unlimitedWidth, 8,
                 {{0, 0}, {48, 0}, {108, 0}}, {118, 20}},
        // The next row starts below the tallest item of the row above.
        FlowCase{"MixedHeightsStartTheNextRowBelowTheTallest", {{30, 10}, {30, 40}, {30, 15}, {30, 5}}, 70, 6,
                 {{0, 0}, {36, 0}, {0, 46}, {36, 46}}, {66, 61}},
        FlowCase{"NoItemsGiveZeroSize", {}, 100, 8, {}, {0, 0}},
        FlowCase{"ZeroSpacingPacksItems", {{50, 10}, {50, 10}, {1, 10}}, 100, 0,
                 {{0, 0}, {50, 0}, {0, 10}}, {100, 20}}),
    [](const testing::TestParamInfo<FlowCase>& testCase) { return std::string(testCase.param.name); });

// Fixed-size children in a real widget: the layout asks them for their preferred sizes, reports its
// height for a width, and puts each child where the pass says.
TEST(FlowLayoutWidgets, PlacesChildWidgetsAtTheirPreferredSizesAndReportsHeightForWidth)
{
    QWidget host;
    auto* layout = new FlowLayout(8, &host);
    QList<QWidget*> children;
    for (const int width : {40, 52, 10}) {
        auto* child = new QWidget(&host);
        child->setFixedSize(width, 20);
        layout->addWidget(child);
        children.append(child);
    }
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->heightForWidth(100), 48);
    EXPECT_EQ(layout->heightForWidth(200), 20);
    EXPECT_EQ(layout->sizeHint(), QSize(118, 20));

    layout->setGeometry(QRect(5, 7, 100, 48));
    EXPECT_EQ(children.at(0)->geometry(), QRect(5, 7, 40, 20));
    EXPECT_EQ(children.at(1)->geometry(), QRect(53, 7, 52, 20));
    EXPECT_EQ(children.at(2)->geometry(), QRect(5, 35, 10, 20));

    // A hidden child takes no place.
    children.at(1)->hide();
    layout->invalidate();
    EXPECT_EQ(layout->heightForWidth(100), 20);
}

} // namespace
} // namespace vantu
