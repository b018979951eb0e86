#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QStyle>

namespace vantu {
namespace {

TEST(Theme, TellsDarkFromLightPalettes)
{
    EXPECT_FALSE(Theme::isDark(Theme::lightPalette()));
    EXPECT_TRUE(Theme::isDark(Theme::darkPalette()));
    QPalette inverted = Theme::lightPalette();
    inverted.setColor(QPalette::Window, Qt::black);
    inverted.setColor(QPalette::WindowText, Qt::white);
    EXPECT_TRUE(Theme::isDark(inverted));
}

TEST(Theme, HierarchicalColoursAreTheTextColourAtFallingOpacity)
{
    for (const QPalette& palette : {Theme::lightPalette(), Theme::darkPalette()}) {
        const QColor text = palette.color(QPalette::WindowText);
        EXPECT_EQ(Theme::primary(palette), text);
        EXPECT_EQ(Theme::secondary(palette).rgb(), text.rgb());
        EXPECT_NEAR(Theme::secondary(palette).alphaF(), 0.5, 0.01);
        EXPECT_NEAR(Theme::tertiary(palette).alphaF(), 0.25, 0.01);
        EXPECT_NEAR(Theme::quaternary(palette).alphaF(), 0.1, 0.01);
    }
}

TEST(Theme, ApplySetsFusionAndThePalette)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    Theme::apply(*application, true);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_TRUE(Theme::isDark(QApplication::palette()));
    Theme::apply(*application, false);
    EXPECT_FALSE(Theme::isDark(QApplication::palette()));
}

TEST(Theme, StyleSheetColourPaintsTheColourWithItsOpacity)
{
    // Over white, a fill at opacity a shows white blended with the colour.
    for (const QColor& color : {QColor(7, 153, 255), Theme::withOpacity(QColor(0, 0, 0), 0.5),
                                Theme::withOpacity(QColor(200, 30, 90), 0.1)}) {
        SCOPED_TRACE(Theme::styleSheetColor(color).toStdString());
        QWidget backdrop;
        backdrop.setStyleSheet(QStringLiteral("QWidget { background-color: white; }"));
        backdrop.resize(20, 20);
        QWidget fill(&backdrop);
        fill.setAttribute(Qt::WA_StyledBackground);
        fill.setStyleSheet(QStringLiteral("QWidget { background-color: %1; }").arg(Theme::styleSheetColor(color)));
        fill.resize(20, 20);
        const QColor shown = backdrop.grab().toImage().pixelColor(10, 10);
        const double opacity = color.alphaF();
        const auto blend = [&](int channel) { return qRound(channel * opacity + 255.0 * (1.0 - opacity)); };
        EXPECT_NEAR(shown.red(), blend(color.red()), 2);
        EXPECT_NEAR(shown.green(), blend(color.green()), 2);
        EXPECT_NEAR(shown.blue(), blend(color.blue()), 2);
    }
}

} // namespace
} // namespace vantu
