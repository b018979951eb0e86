#include "Widgets/Theme.h"

#include "Localization/Color.h"

#include <QApplication>
#include <QStyleFactory>

namespace vantu {

namespace {

struct PaletteColors {
    QColor window, windowText, base, alternateBase, text, button, buttonText, toolTipBase,
        toolTipText, placeholder, light, midlight, mid, dark, shadow, disabledText;
};

QPalette makePalette(const PaletteColors& c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::WindowText, c.windowText);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternateBase);
    palette.setColor(QPalette::Text, c.text);
    palette.setColor(QPalette::Button, c.button);
    palette.setColor(QPalette::ButtonText, c.buttonText);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, c.toolTipBase);
    palette.setColor(QPalette::ToolTipText, c.toolTipText);
    palette.setColor(QPalette::PlaceholderText, c.placeholder);
    palette.setColor(QPalette::Light, c.light);
    palette.setColor(QPalette::Midlight, c.midlight);
    palette.setColor(QPalette::Mid, c.mid);
    palette.setColor(QPalette::Dark, c.dark);
    palette.setColor(QPalette::Shadow, c.shadow);
    palette.setColor(QPalette::Highlight, Color::brandAccent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, Color::brandAccent());
    palette.setColor(QPalette::LinkVisited, Color::brandAccent().darker(130));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabledText);
    return palette;
}

} // namespace

QPalette Theme::lightPalette()
{
    return makePalette({
        .window = QColor(0xec, 0xec, 0xec),
        .windowText = QColor(0x1d, 0x1d, 0x1f),
        .base = QColor(0xff, 0xff, 0xff),
        .alternateBase = QColor(0xf4, 0xf4, 0xf5),
        .text = QColor(0x1d, 0x1d, 0x1f),
        .button = QColor(0xf6, 0xf6, 0xf6),
        .buttonText = QColor(0x1d, 0x1d, 0x1f),
        .toolTipBase = QColor(0xff, 0xff, 0xff),
        .toolTipText = QColor(0x1d, 0x1d, 0x1f),
        .placeholder = QColor(0x1d, 0x1d, 0x1f, 0x66),
        .light = QColor(0xff, 0xff, 0xff),
        .midlight = QColor(0xf0, 0xf0, 0xf0),
        .mid = QColor(0xc4, 0xc4, 0xc6),
        .dark = QColor(0x9a, 0x9a, 0x9e),
        .shadow = QColor(0x00, 0x00, 0x00, 0x60),
        .disabledText = QColor(0x1d, 0x1d, 0x1f, 0x60),
    });
}

QPalette Theme::darkPalette()
{
    return makePalette({
        .window = QColor(0x28, 0x28, 0x2a),
        .windowText = QColor(0xf2, 0xf2, 0xf4),
        .base = QColor(0x1e, 0x1e, 0x20),
        .alternateBase = QColor(0x2e, 0x2e, 0x31),
        .text = QColor(0xf2, 0xf2, 0xf4),
        .button = QColor(0x3a, 0x3a, 0x3d),
        .buttonText = QColor(0xf2, 0xf2, 0xf4),
        .toolTipBase = QColor(0x3a, 0x3a, 0x3d),
        .toolTipText = QColor(0xf2, 0xf2, 0xf4),
        .placeholder = QColor(0xf2, 0xf2, 0xf4, 0x66),
        .light = QColor(0x4a, 0x4a, 0x4e),
        .midlight = QColor(0x3e, 0x3e, 0x42),
        .mid = QColor(0x30, 0x30, 0x33),
        .dark = QColor(0x18, 0x18, 0x1a),
        .shadow = QColor(0x00, 0x00, 0x00, 0xa0),
        .disabledText = QColor(0xf2, 0xf2, 0xf4, 0x60),
    });
}

bool Theme::isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

void Theme::apply(QApplication& application, bool dark)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(fusion);
    application.setPalette(dark ? darkPalette() : lightPalette());
}

QColor Theme::primary(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::WindowText);
}

QColor Theme::secondary(const QPalette& palette)
{
    return withOpacity(primary(palette), 0.5);
}

QColor Theme::tertiary(const QPalette& palette)
{
    return withOpacity(primary(palette), 0.25);
}

QColor Theme::quaternary(const QPalette& palette)
{
    return withOpacity(primary(palette), 0.1);
}

QColor Theme::withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QFont Theme::font(QFont base, int pixelSize, QFont::Weight weight)
{
    base.setPixelSize(pixelSize);
    base.setWeight(weight);
    return base;
}

QString Theme::styleSheetColor(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

} // namespace vantu
