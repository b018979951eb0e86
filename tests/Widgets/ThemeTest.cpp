#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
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

} // namespace
} // namespace vantu
