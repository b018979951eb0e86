// The binding chip: what its icon slot shows, where its label starts, its remove button, its hover
// look, and a long or HTML-looking label; PNGs of each kind under build/screenshots/.
#include "Features/Modes/BindingChip.h"

#include "Features/Modes/BindingChipRemoveButton.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/Theme.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QIcon squareIcon(QColor color, int side = 32)
{
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return QIcon(pixmap);
}

void enter(QWidget& widget)
{
    const QPointF inside(3, 3);
    QEnterEvent event(inside, inside, widget.mapToGlobal(inside));
    QCoreApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &event);
}

// A chip at its own size on a light window.
struct ShownChip {
    ShownChip(const QIcon& icon, const QString& symbol, const QString& label, std::function<void()> onRemove = {})
    {
        window.setPalette(Theme::lightPalette());
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(8, 8, 8, 8);
        chip = new BindingChip(icon, symbol, label, std::move(onRemove), &window);
        row->addWidget(chip, 0, Qt::AlignLeft);
        window.resize(window.sizeHint());
        window.show();
    }
    QImage grab() const { return chip->grab().toImage(); }

    QWidget window;
    BindingChip* chip = nullptr;
};

TEST(BindingChip, AnIconBeatsASymbolAndWithNeitherTheLabelStartsAtThePadding)
{
    struct Case {
        const char* name;
        QIcon icon;
        QString symbol;
        int labelLeft;
    };
    const Case cases[] = {
        {"icon", squareIcon(Qt::red), {}, 10 + 22 + 6},
        {"icon and symbol", squareIcon(Qt::red), u("globe"), 10 + 22 + 6},
        {"symbol", {}, u("globe"), 10 + 22 + 6},
        {"neither", {}, {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownChip shown(c.icon, c.symbol, u("Firefox"));
        EXPECT_EQ(shown.chip->label()->geometry().left(), c.labelLeft);
        EXPECT_EQ(shown.chip->iconRect().isEmpty(), c.icon.isNull() && c.symbol.isEmpty());
    }

    // The icon fills its 22-pixel slot, centred in a chip 6 + 22 + 6 high; the symbol is not drawn.
    ShownChip iconOnly(squareIcon(Qt::red, 64), {}, u("Firefox"));
    ShownChip both(squareIcon(Qt::red, 64), u("globe"), u("Firefox"));
    EXPECT_EQ(iconOnly.chip->height(), 34);
    EXPECT_EQ(iconOnly.chip->iconRect(), QRect(10, 6, 22, 22));
    EXPECT_EQ(iconOnly.grab().pixelColor(11, 7), QColor(Qt::red));
    EXPECT_EQ(iconOnly.grab().pixelColor(30, 26), QColor(Qt::red));
    EXPECT_EQ(both.grab(), iconOnly.grab());
}

TEST(BindingChip, RemoveButtonOnlyWithARemoveActionWhichOneClickCallsOnce)
{
    ShownChip withoutAction(squareIcon(Qt::red), {}, u("Firefox"));
    EXPECT_EQ(withoutAction.chip->removeButton(), nullptr);
    EXPECT_TRUE(withoutAction.chip->findChildren<QAbstractButton*>().isEmpty());

    int removals = 0;
    ShownChip withAction({}, u("globe"), u("docs.example.com"), [&] { ++removals; });
    BindingChipRemoveButton* button = withAction.chip->removeButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), QSize(12, 12));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // It ends the row, inside the padding.
    EXPECT_EQ(button->geometry().right(), withAction.chip->width() - 1 - 10);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(removals, 1);
    // Pressing on the chip beside the button removes nothing.
    QTest::mouseClick(withAction.chip, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(removals, 1);
}

TEST(BindingChip, HoverDarkensTheFillAndTheRemoveSymbolWithOrWithoutAButton)
{
    for (const bool removable : {false, true}) {
        SCOPED_TRACE(removable ? "removable" : "fixed");
        ShownChip shown({}, u("globe"), u("docs.example.com"), removable ? std::function<void()>([] {}) : nullptr);
        const QImage plain = shown.grab();
        enter(*shown.chip);
        EXPECT_TRUE(shown.chip->isHovered());
        const QImage hovered = shown.grab();
        // A point of the fill beside the label.
        const QPoint fill(5, shown.chip->height() / 2);
        EXPECT_LT(hovered.pixelColor(fill).lightness(), plain.pixelColor(fill).lightness());
        if (removable) {
            EXPECT_TRUE(shown.chip->removeButton()->isChipHovered());
            const QPoint centre = shown.chip->removeButton()->geometry().center();
            EXPECT_LT(hovered.pixelColor(centre).lightness(), plain.pixelColor(centre).lightness());
        }
        leave(*shown.chip);
        EXPECT_FALSE(shown.chip->isHovered());
        EXPECT_EQ(shown.grab(), plain);
    }
}

TEST(BindingChip, ALabelIsShownAsTypedOnOneLineAndCutWhenTooLong)
{
    const QString html = u("<b>bold</b> &amp; <i>not</i>");
    ShownChip typed({}, {}, html);
    EXPECT_EQ(typed.chip->label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(typed.chip->label()->text(), html);

    const QString longLabel = u("a-very-long-host-name.subdomain.example.com/with/a/path/that/goes/on");
    ShownChip shown(squareIcon(Qt::red), {}, longLabel, [] {});
    const int fullHeight = shown.chip->height();
    shown.chip->setMaximumWidth(180);
    shown.window.resize(200, shown.window.height());
    EXPECT_TRUE(test::waitUntil([&] { return shown.chip->width() == 180; }));
    EXPECT_TRUE(shown.chip->label()->text().endsWith(u("…")));
    EXPECT_TRUE(longLabel.startsWith(shown.chip->label()->text().chopped(1)));
    EXPECT_EQ(shown.chip->height(), fullHeight);
    // The remove button keeps its place at the end.
    EXPECT_EQ(shown.chip->removeButton()->geometry().right(), 180 - 1 - 10);
}

TEST(BindingChip, RendersApplicationAndWebSiteChips)
{
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? u("-dark") : u("-light");
        QWidget sheet;
        sheet.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        auto* row = new QHBoxLayout(&sheet);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(8);
        auto* app = new BindingChip(squareIcon(QColor(230, 110, 20)), {}, u("Firefox"), [] {}, &sheet);
        auto* url = new BindingChip({}, u("globe"), u("docs.google.com"), [] {}, &sheet);
        auto* hovered = new BindingChip({}, u("globe"), u("mail.example.com"), [] {}, &sheet);
        auto* preview = new BindingChip(squareIcon(QColor(60, 140, 220)), {}, u("Text Editor"), {}, &sheet);
        auto* elided = new BindingChip(squareIcon(QColor(180, 60, 160)), {},
                                       u("An application whose name does not fit"), [] {}, &sheet);
        elided->setMaximumWidth(170);
        for (BindingChip* chip : {app, url, hovered, preview, elided})
            row->addWidget(chip);
        sheet.resize(sheet.sizeHint());
        sheet.show();
        enter(*hovered);
        EXPECT_TRUE(test::waitUntil([&] { return elided->label()->text().endsWith(u("…")); }));
        // At the size they ask for, labels are whole, whatever their rounding.
        for (BindingChip* chip : {app, url, hovered, preview})
            EXPECT_EQ(chip->label()->text(), chip->label()->fullText());
        EXPECT_FALSE(test::saveScreenshot(sheet, u("modes-binding-chips") + suffix).isEmpty());
    }
}

} // namespace
