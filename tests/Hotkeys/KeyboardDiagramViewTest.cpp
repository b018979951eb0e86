// The keyboard diagram: the keys and where they stand, which keys a set of key codes lights, label
// sizes, and pictures in light and dark.
#include "Hotkeys/KeyboardDiagramView.h"
#include "Support/Screenshot.h"
#include "Widgets/Theme.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace vantu;

namespace {

constexpr double tolerance = 1e-9;

TEST(KeyboardDiagramView, RowsAreSixteenUnitsOfTheirKeys)
{
    const KeyboardDiagramView view;
    const QList<QList<KeyDef>>& rows = view.rows();
    ASSERT_EQ(rows.size(), 6);
    const QList<qsizetype> keyCounts{14, 15, 15, 14, 14, 11};
    for (qsizetype index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(rows.at(index).size(), keyCounts.at(index));
        double units = 0;
        for (const KeyDef& key : rows.at(index))
            units += key.width();
        EXPECT_NEAR(units, index == 0 ? 14 * 1.143 : 16.0, tolerance);
    }
    QStringList bottom;
    for (const KeyDef& key : rows.last())
        bottom.append(key.id());
    EXPECT_EQ(bottom, (QStringList{"Ctrl_59", "Super_55", "Alt_58", "_49", "Alt_61", "Super_54", "Menu_110",
                                   "Ctrl_62", "◀_123", "▼_125", "▶_124"}));
    EXPECT_EQ(rows.first().first().id(), QStringLiteral("esc_53"));
}

TEST(KeyboardDiagramView, KeyFramesFollowTheUnitAndGap)
{
    const KeyboardDiagramView view;
    struct Case {
        const char* id;
        double width;
    };
    const Case cases[] = {
        {"Q_12", 22}, {"esc_53", 22 * 1.143 + 3 * 0.143}, {"_49", 22 * 5.5 + 3 * 4.5}, {"⌫_51", 47},
        {"⏎_36", 22 * 2.25 + 3 * 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<QRectF> frame = view.keyFrame(QString::fromUtf8(c.id));
        ASSERT_TRUE(frame);
        EXPECT_NEAR(frame->width(), c.width, tolerance);
        EXPECT_NEAR(frame->height(), 22, tolerance);
    }
    EXPECT_FALSE(view.keyFrame(QStringLiteral("fn_63")));

    // A 2-unit key spans two 1-unit keys and the gap between them: "⌫" under "=" and "pgup"'s left.
    const QRectF backspace = *view.keyFrame(QStringLiteral("⌫_51"));
    const QRectF equals = *view.keyFrame(QStringLiteral("=_24"));
    EXPECT_NEAR(backspace.left(), equals.right() + 3, tolerance);
    EXPECT_NEAR(view.keyFrame(QStringLiteral("pgup_116"))->left(), backspace.right() + 3, tolerance);

    // Rows stack 3 apart, and all end where the first begins, to within the function row's rounding.
    EXPECT_NEAR(view.keyFrame(QStringLiteral("`_50"))->top(), view.keyFrame(QStringLiteral("esc_53"))->bottom() + 3,
                tolerance);
    const double left = view.keyFrame(QStringLiteral("esc_53"))->left();
    const double right = view.keyFrame(QStringLiteral("del_117"))->right();
    EXPECT_NEAR(left, KeyboardDiagramView::padding, 0.05);
    for (const char* id : {"`_50", "⇥_48", "⇪_57", "⇧_56", "Ctrl_59"})
        EXPECT_NEAR(view.keyFrame(QString::fromUtf8(id))->left(), left, 0.05) << id;
    for (const char* id : {"pgup_116", "home_115", "pgdn_121", "end_119", "▶_124"})
        EXPECT_NEAR(view.keyFrame(QString::fromUtf8(id))->right(), right, 0.05) << id;
    EXPECT_NEAR(right - left, 397, 0.1);
    EXPECT_EQ(view.sizeHint(), QSize(static_cast<int>(std::ceil(right - left + 24)), 6 * 22 + 5 * 3 + 24));
}

TEST(KeyboardDiagramView, HighlightsExactlyTheKeysOfTheCodes)
{
    struct Case {
        const char* name;
        QSet<quint16> codes;
        QStringList lit;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"left Super", {55}, {"Super_55"}},
        {"right Super", {54}, {"Super_54"}},
        {"right Ctrl, the default", {62}, {"Ctrl_62"}},
        {"both Shifts", {56, 60}, {"⇧_56", "⇧_60"}},
        {"Ctrl+Alt+K", {59, 58, 40}, {"K_40", "Ctrl_59", "Alt_58"}},
        {"a code not on the picture", {105}, {}},
        {"Fn, not on the picture", {63}, {}},
    };
    KeyboardDiagramView view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setHighlightedKeyCodes(c.codes);
        EXPECT_EQ(view.highlightedKeyIDs(), c.lit);
        EXPECT_EQ(KeyboardDiagramView(c.codes).highlightedKeyIDs(), c.lit);
    }
}

TEST(KeyboardDiagramView, LabelSizeFollowsItsLength)
{
    struct Case {
        const char* label;
        double size;
    };
    const Case cases[] = {
        {"esc", 7.5}, {"F10", 7.5}, {"pgup", 7.5}, {"Ctrl", 7.5}, {"Super", 7.5}, {"Menu", 7.5},
        {"F1", 8.5},  {"F9", 8.5},  {"K", 10},     {"⌫", 10},     {"⏎", 10},     {"", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardDiagramView::labelPixelSize(QString::fromUtf8(c.label)), c.size) << c.label;
}

TEST(KeyboardDiagramView, RendersTheDefaultHighlightedInLightAndDark)
{
    for (const bool dark : {false, true}) {
        QWidget frame;
        frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        frame.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(new KeyboardDiagramView({62}));
        frame.adjustSize();
        EXPECT_FALSE(test::saveScreenshot(frame, dark ? QStringLiteral("keyboard-diagram-dark")
                                                      : QStringLiteral("keyboard-diagram-light"))
                         .isEmpty());
    }
}

} // namespace

TEST(KeyboardDiagramView, ShrinksToTheRoomItIsGivenAndNeverGrows)
{
    KeyboardDiagramView view;
    const QSize natural = view.sizeHint();
    struct Case {
        const char* name;
        QSize size;
        double scale;
    };
    const Case cases[] = {
        {"natural size", natural, 1.0},
        {"more room", natural * 2, 1.0},
        {"half the width", QSize(natural.width() / 2, natural.height()), (natural.width() / 2) / double(natural.width())},
        {"less height than width", QSize(natural.width(), natural.height() * 3 / 4),
         (natural.height() * 3 / 4) / double(natural.height())},
    };
    for (const Case& c : cases) {
        view.resize(c.size);
        EXPECT_DOUBLE_EQ(view.drawingScale(), c.scale) << c.name;
    }
}
