// Key caps and their row: the size of a cap around its label, and one cap per label in order.
#include "Hotkeys/KeycapRowView.h"
#include "Hotkeys/KeycapView.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <QFontMetrics>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

// The label's width in the cap's font.
int labelWidth(const KeycapView& cap)
{
    QFont font = cap.font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return QFontMetrics(font).horizontalAdvance(cap.label());
}

TEST(KeycapView, ACapIsAtLeastItsMinimumAroundTheLabelAndGrowsWithIt)
{
    const int padding = 2 * KeycapView::horizontalPadding;
    for (const char* label : {"K", "Fn", "⌥", "Left Super", "Page Down", "Right Ctrl"}) {
        SCOPED_TRACE(label);
        const KeycapView cap(QString::fromUtf8(label));
        const int width = labelWidth(cap);
        EXPECT_EQ(cap.sizeHint().height(), KeycapView::minimumContentHeight);
        EXPECT_EQ(cap.sizeHint().width(), std::max(width, KeycapView::minimumContentWidth) + padding);
    }
    EXPECT_EQ(KeycapView(QStringLiteral("K")).sizeHint(), QSize(26 + 12, 24));
    // A long label widens the cap rather than being cut.
    EXPECT_GT(KeycapView(QStringLiteral("Left Super")).sizeHint().width(), 26 + 12);
}

TEST(KeycapRowView, OneCapPerLabelInOrderThreeApart)
{
    KeycapRowView empty;
    EXPECT_EQ(empty.sizeHint().width(), 0);
    EXPECT_TRUE(empty.caps().isEmpty());

    KeycapRowView row({QStringLiteral("Ctrl"), QStringLiteral("Ctrl"), QStringLiteral("K")});
    row.resize(row.sizeHint());
    row.show();
    ASSERT_EQ(row.caps().size(), 3);
    QStringList labels;
    for (const KeycapView* cap : row.caps())
        labels.append(cap->label());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Ctrl"), QStringLiteral("K")}));
    EXPECT_EQ(row.caps().at(1)->x(), row.caps().at(0)->geometry().right() + 1 + KeycapRowView::spacing);
    EXPECT_EQ(row.caps().at(2)->x(), row.caps().at(1)->geometry().right() + 1 + KeycapRowView::spacing);
    int width = 2 * KeycapRowView::spacing;
    for (const KeycapView* cap : row.caps())
        width += cap->sizeHint().width();
    EXPECT_EQ(row.sizeHint().width(), width);

    row.setParts({QStringLiteral("Left Alt")});
    ASSERT_EQ(row.caps().size(), 1);
    EXPECT_TRUE(row.caps().first()->isVisible());
    row.setParts({});
    EXPECT_TRUE(row.caps().isEmpty());
}

TEST(KeycapRowView, RendersInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget frame;
        frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        frame.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(new KeycapRowView({QStringLiteral("Left Super"), QStringLiteral("Alt"), QStringLiteral("K")}));
        frame.adjustSize();
        EXPECT_FALSE(test::saveScreenshot(frame, dark ? QStringLiteral("keycap-row-dark") : QStringLiteral("keycap-row-light")).isEmpty());
    }
}

} // namespace
