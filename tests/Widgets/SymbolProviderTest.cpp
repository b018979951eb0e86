#include "Widgets/SymbolProvider.h"

#include "Support/Screenshot.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/IconPickerButton.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace vantu {
namespace {

// The names the shell's views draw.
const QStringList viewSymbolNames = {
    "xmark", "checkmark", "arrow.counterclockwise", "exclamationmark.triangle.fill", "house", "clock", "book",
    "rectangle.stack", "person.circle", "gearshape", "wave.3.right", "mic.fill", "airpods", "chevron.up",
    "chevron.down", "rectangle.portrait.and.arrow.right", "arrow.triangle.2.circlepath", "magnifyingglass",
    "xmark.circle.fill", "circle", "checkmark.circle.fill", "mic", "hourglass", "bolt", "calendar",
    "plus.circle", "globe", "arrow.up", "arrow.down", "plus", "tray", "tray.full", "folder", "person.fill",
    "tag.fill", "building.2.fill", "wrench.fill", "map.fill", "folder.fill", "paintbrush", "info.circle", "trash",
    "keyboard", "chevron.right", "speaker.wave.2", "waveform", "clock.arrow.circlepath", "lock.shield"};

struct Coverage {
    int painted = 0;
    int otherColour = 0;
};

// Counts the visibly painted pixels, and among them those whose colour is not `tint`.
Coverage coverage(const QPixmap& pixmap, const QColor& tint)
{
    Coverage result;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 64)
                continue;
            ++result.painted;
            if (std::abs(pixel.red() - tint.red()) > 2 || std::abs(pixel.green() - tint.green()) > 2
                || std::abs(pixel.blue() - tint.blue()) > 2)
                ++result.otherColour;
        }
    }
    return result;
}

TEST(SymbolProvider, EveryViewAndPickerNameDrawsItsOwnBundledSymbolInTheColourAsked)
{
    const QColor tint(200, 30, 90);
    const QImage fallback = SymbolProvider::pixmap(QStringLiteral("no.such.symbol"), 24, tint).toImage();
    QStringList names = viewSymbolNames;
    names.append(IconPickerButton::iconNames());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(SymbolProvider::contains(name));
        const QPixmap pixmap = SymbolProvider::pixmap(name, 24, tint);
        const Coverage drawn = coverage(pixmap, tint);
        // Something visible, not a filled square, all of it in the tint.
        EXPECT_GT(drawn.painted, 24);
        EXPECT_LT(drawn.painted, 24 * 24 * 9 / 10);
        EXPECT_EQ(drawn.otherColour, 0);
        EXPECT_NE(pixmap.toImage(), fallback);
    }
}

TEST(SymbolProvider, ListsEveryBundledNameAndOnlySymbols)
{
    const QStringList names = SymbolProvider::names();
    for (const QString& name : viewSymbolNames)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    for (const QString& name : IconPickerButton::iconNames())
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // The artwork and the fallback glyph live in folders of their own.
    EXPECT_FALSE(names.contains(QStringLiteral("SidebarLogo")));
    EXPECT_FALSE(names.contains(QStringLiteral("questionmark.square.dashed")));
}

TEST(SymbolProvider, UnknownNamesDrawTheFallbackGlyph)
{
    const QColor tint(Qt::black);
    const QImage fallback = SymbolProvider::pixmap(QStringLiteral("some.synced.icon"), 24, tint).toImage();
    EXPECT_GT(coverage(QPixmap::fromImage(fallback), tint).painted, 24);
    EXPECT_NE(fallback, SymbolProvider::pixmap(QStringLiteral("star.fill"), 24, tint).toImage());
    // Names that could reach outside the symbol folder are unknown too.
    for (const QString& name : {QString(), QStringLiteral("artwork/SidebarLogo"), QStringLiteral("../symbols/star.fill"),
                                QStringLiteral("fallback/questionmark.square.dashed"), QStringLiteral("STAR.FILL")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(SymbolProvider::contains(name));
        EXPECT_EQ(SymbolProvider::pixmap(name, 24, tint).toImage(), fallback);
    }
}

TEST(SymbolProvider, PixmapsFollowTheDevicePixelRatio)
{
    const QPixmap sharp = SymbolProvider::pixmap(QStringLiteral("gearshape"), 13, Qt::black, 2.0);
    EXPECT_EQ(sharp.size(), QSize(26, 26));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(13, 13));
    EXPECT_FALSE(SymbolProvider::icon(QStringLiteral("gearshape"), 13, Qt::black).isNull());
}

TEST(SymbolProvider, ArtworkIsBundledInItsOwnColours)
{
    for (const char* name : {"MenuBarIcon", "MenuBarIcon-Beta", "SidebarLogo", "AppIcon"}) {
        SCOPED_TRACE(name);
        const QPixmap art = SymbolProvider::artwork(QString::fromLatin1(name), QSize(64, 64));
        ASSERT_FALSE(art.isNull());
        EXPECT_GT(coverage(art, Qt::black).painted, 64);
    }
    // The menu-bar icons are templates, drawn in the colour of the panel's text.
    const QColor tint(40, 200, 120);
    for (const char* name : {"MenuBarIcon", "MenuBarIcon-Beta"}) {
        SCOPED_TRACE(name);
        const Coverage drawn = coverage(SymbolProvider::templateArtwork(QString::fromLatin1(name), 22, tint), tint);
        EXPECT_GT(drawn.painted, 22);
        EXPECT_EQ(drawn.otherColour, 0);
    }
    EXPECT_NE(SymbolProvider::templateArtwork(QStringLiteral("MenuBarIcon"), 22, tint).toImage(),
              SymbolProvider::templateArtwork(QStringLiteral("MenuBarIcon-Beta"), 22, tint).toImage());
    EXPECT_TRUE(SymbolProvider::templateArtwork(QStringLiteral("NoSuchArtwork"), 22, tint).isNull());
    EXPECT_TRUE(SymbolProvider::artwork(QStringLiteral("NoSuchArtwork"), QSize(16, 16)).isNull());
    EXPECT_TRUE(SymbolProvider::artwork(QStringLiteral("../artwork/AppIcon"), QSize(16, 16)).isNull());
}

TEST(HoverCursor, ShowsThePointingHandOverTheWidgetAndClearsBackToTheSurroundings)
{
    QWidget parent;
    parent.setCursor(Qt::IBeamCursor);
    QWidget control(&parent);
    HoverCursor::pointingHandCursor(&control);
    EXPECT_TRUE(control.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(control.cursor().shape(), Qt::PointingHandCursor);
    HoverCursor::clear(&control);
    EXPECT_FALSE(control.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(control.cursor().shape(), Qt::IBeamCursor);
}

// A sheet of every bundled symbol at 13 px with its name, in light and dark.
TEST(SymbolProvider, RendersASheetOfEverySymbolInLightAndDark)
{
    const QStringList names = SymbolProvider::names();
    for (const bool dark : {false, true}) {
        QWidget sheet;
        const QPalette palette = dark ? Theme::darkPalette() : Theme::lightPalette();
        sheet.setPalette(palette);
        sheet.setAutoFillBackground(true);
        auto* grid = new QGridLayout(&sheet);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(6);
        constexpr int columns = 4;
        QStringList all = names;
        all.append(QStringLiteral("unknown.name"));
        for (int index = 0; index < all.size(); ++index) {
            auto* icon = new QLabel(&sheet);
            icon->setPixmap(SymbolProvider::pixmap(all.at(index), 13, Theme::primary(palette)));
            auto* label = new QLabel(all.at(index), &sheet);
            QFont small = label->font();
            small.setPixelSize(11);
            label->setFont(small);
            grid->addWidget(icon, index / columns, 2 * (index % columns));
            grid->addWidget(label, index / columns, 2 * (index % columns) + 1);
        }
        // Artwork at the foot of the sheet.
        auto* artRow = new QWidget(&sheet);
        auto* artLayout = new QHBoxLayout(artRow);
        for (const char* name : {"MenuBarIcon", "MenuBarIcon-Beta"}) {
            auto* art = new QLabel(artRow);
            art->setPixmap(SymbolProvider::templateArtwork(QString::fromLatin1(name), 22, Theme::primary(palette)));
            artLayout->addWidget(art);
        }
        for (const char* name : {"SidebarLogo", "AppIcon"}) {
            auto* art = new QLabel(artRow);
            art->setPixmap(SymbolProvider::artwork(QString::fromLatin1(name), QSize(44, 44)));
            artLayout->addWidget(art);
        }
        artLayout->addStretch();
        grid->addWidget(artRow, static_cast<int>(all.size()) / columns + 1, 0, 1, 2 * columns);
        sheet.resize(sheet.sizeHint());
        EXPECT_FALSE(test::saveScreenshot(sheet, dark ? QStringLiteral("symbols-dark") : QStringLiteral("symbols-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
