#include "Localization/Color.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

namespace {

TEST(ColorTest, BrandAccentAndItsOpacities)
{
    const QColor accent = vantu::Color::brandAccent();
    EXPECT_EQ(accent.spec(), QColor::Rgb);
    EXPECT_EQ(accent.red(), 7);
    EXPECT_EQ(accent.green(), 153);
    EXPECT_EQ(accent.blue(), 255);
    EXPECT_EQ(accent.alpha(), 255);

    const std::pair<QColor, double> shades[] = {
        {vantu::Color::brandAccentTint(), 0.12},
        {vantu::Color::brandAccentMuted(), 0.45},
    };
    for (const auto& [shade, opacity] : shades) {
        EXPECT_EQ(shade.rgb(), accent.rgb()) << opacity;
        EXPECT_NEAR(shade.alphaF(), opacity, 1.0 / 65535) << opacity;
    }
}

TEST(ColorTest, StrokeAndFillFollowThePaletteForeground)
{
    const QPalette original = QGuiApplication::palette();
    for (const QColor foreground : {QColor(Qt::black), QColor(Qt::white), QColor(200, 30, 40)}) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, foreground);
        QGuiApplication::setPalette(palette);

        const QColor stroke = vantu::Color::secondaryStroke();
        const QColor fill = vantu::Color::subtleFill();
        EXPECT_EQ(stroke.rgb(), foreground.rgb());
        EXPECT_EQ(fill.rgb(), foreground.rgb());
        EXPECT_NEAR(stroke.alphaF(), 0.5, 1.0 / 65535);
        EXPECT_NEAR(fill.alphaF(), 0.06, 1.0 / 65535);
    }
    QGuiApplication::setPalette(original);
}

} // namespace
