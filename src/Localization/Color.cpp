#include "Localization/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace vantu::Color {

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// The foreground colour follows the palette (light or dark), so it is read at each use.
QColor primary()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

} // namespace

QColor brandAccent()
{
    static const QColor accent = QColor::fromRgbF(0.027450980392156862f, 0.6f, 1.0f, 1.0f);
    return accent;
}

QColor brandAccentTint()
{
    static const QColor tint = withOpacity(brandAccent(), 0.12);
    return tint;
}

QColor brandAccentMuted()
{
    static const QColor muted = withOpacity(brandAccent(), 0.45);
    return muted;
}

QColor secondaryStroke()
{
    return withOpacity(primary(), 0.5);
}

QColor subtleFill()
{
    return withOpacity(primary(), 0.06);
}

} // namespace vantu::Color
