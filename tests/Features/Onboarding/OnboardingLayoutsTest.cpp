#include "Features/Onboarding/FullWidthOnboardingLayout.h"
#include "Features/Onboarding/SplitOnboardingLayout.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace vantu {
namespace {

// Page content of a given preferred size that may or may not grow.
class Box : public QWidget {
public:
    Box(QSize hint, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical) : m_hint(hint)
    {
        setSizePolicy(horizontal, vertical);
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

struct ColumnCase {
    const char* name;
    QSize host;
    QSize hint;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    QRect expected;
};

class FullWidthColumn : public testing::TestWithParam<ColumnCase> {};

TEST_P(FullWidthColumn, PlacesTheContentInACentredColumn)
{
    const ColumnCase& c = GetParam();
    auto* content = new Box(c.hint, c.horizontal, c.vertical);
    FullWidthOnboardingLayout layout(content);
    layout.resize(c.host);
    layout.show();
    EXPECT_EQ(content->geometry(), c.expected);
    EXPECT_TRUE(layout.findChildren<QAbstractScrollArea*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullWidthColumn,
    testing::Values(
        // Content that may grow is offered the whole column: 420 px, centred.
        ColumnCase{"WideContentGetsTheColumn", {800, 500}, {100, 50}, QSizePolicy::Expanding, QSizePolicy::Fixed,
                   {190, 225, 420, 50}},
        // A narrow window: the column keeps 24 px from both edges.
        ColumnCase{"NarrowWindowKeepsMargins", {300, 500}, {100, 50}, QSizePolicy::Expanding, QSizePolicy::Fixed,
                   {24, 225, 252, 50}},
        // Content narrower than the column keeps its width and is centred both ways.
        ColumnCase{"NarrowContentIsCentred", {800, 500}, {100, 50}, QSizePolicy::Fixed, QSizePolicy::Fixed,
                   {350, 225, 100, 50}},
        // Content wider than its column is still given only the column.
        ColumnCase{"PreferredWidthIsCapped", {800, 500}, {600, 50}, QSizePolicy::Preferred, QSizePolicy::Fixed,
                   {190, 225, 420, 50}},
        // Content with flexible space of its own takes the whole height.
        ColumnCase{"FlexibleContentTakesTheHeight", {800, 500}, {100, 50}, QSizePolicy::Fixed, QSizePolicy::Expanding,
                   {350, 0, 100, 500}},
        // Taller than the window: it keeps its height and overflows evenly, nothing scrolls.
        ColumnCase{"TallContentOverflows", {800, 500}, {100, 700}, QSizePolicy::Fixed, QSizePolicy::Fixed,
                   {350, -100, 100, 700}}),
    [](const testing::TestParamInfo<ColumnCase>& testCase) { return std::string(testCase.param.name); });

TEST(FullWidthOnboardingLayout, ContentWithCappedSpacersStopsGrowingAtTheirCaps)
{
    // A page of 50 px of fixed content between spacers that grow to 40 and 80 px at most.
    auto* content = new QWidget;
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto spacer = [content](int most) {
        auto* item = new QWidget(content);
        item->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        item->setMaximumHeight(most);
        return item;
    };
    stack->addWidget(spacer(40));
    stack->addWidget(new Box({100, 50}, QSizePolicy::Fixed, QSizePolicy::Fixed));
    stack->addWidget(spacer(80));
    FullWidthOnboardingLayout layout(content);

    layout.resize(800, 500);
    layout.show();
    EXPECT_EQ(content->geometry().height(), 170);
    EXPECT_EQ(content->geometry().top(), (500 - 170) / 2);
    // Less room than the spacers want: they shrink, the content fills the height.
    layout.resize(800, 120);
    EXPECT_EQ(content->geometry(), QRect(350, 0, 100, 120));
}

TEST(FullWidthOnboardingLayout, FollowsAContentThatChangesItsSize)
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* inner = new Box({100, 50}, QSizePolicy::Fixed, QSizePolicy::Fixed);
    stack->addWidget(inner);
    FullWidthOnboardingLayout layout(content);
    layout.resize(800, 500);
    layout.show();
    ASSERT_EQ(content->height(), 50);

    inner->setFixedHeight(150);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(content->geometry(), QRect(350, 175, 100, 150));
}

struct PaneCase {
    const char* name;
    QSizePolicy::Policy policy;
    QRect left;
    QRect right;
};

class SplitPanes : public testing::TestWithParam<PaneCase> {};

TEST_P(SplitPanes, PinTheLeftContentToTheTopAndCentreTheRight)
{
    const PaneCase& c = GetParam();
    auto* left = new Box({100, 40}, c.policy, c.policy);
    auto* right = new Box({100, 40}, c.policy, c.policy);
    SplitOnboardingLayout layout(left, right);
    layout.resize(800, 500);
    layout.show();
    EXPECT_EQ(left->geometry(), c.left);
    EXPECT_EQ(right->geometry(), c.right);
    EXPECT_TRUE(layout.findChildren<QAbstractScrollArea*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPanes,
    testing::Values(
        // Short content: 40 from the left and 16 from the top of the left pane; centred in the
        // right pane, 24 px inside its 400 px.
        PaneCase{"ShortContent", QSizePolicy::Fixed, {40, 16, 100, 40}, {550, 230, 100, 40}},
        // Content that may grow fills its pane within the paddings.
        PaneCase{"FlexibleContent", QSizePolicy::Expanding, {40, 16, 328, 476}, {424, 24, 352, 452}}),
    [](const testing::TestParamInfo<PaneCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace vantu
