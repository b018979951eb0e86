#include "Features/Onboarding/GlassButton.h"

#include "Features/Onboarding/GlassButtonModifier.h"
#include "Features/Onboarding/OnboardingColors.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

GlassButton::GlassButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(buttonHeight);
    setFocusPolicy(Qt::StrongFocus);
    HoverCursor::pointingHandCursor(this);
}

QFont GlassButton::labelFont() const
{
    QFont result = font();
    result.setPixelSize(13);
    result.setWeight(QFont::DemiBold);
    return result;
}

QColor GlassButton::labelColor() const
{
    // Strong text, or dim text while disabled.
    return isEnabled() ? OnboardingColors::twoWay(palette(), 1.0, 0.1) : OnboardingColors::twoWay(palette(), 0.2, 0.65);
}

QSize GlassButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    return QSize(metrics.horizontalAdvance(text()) + 32, buttonHeight);
}

QSize GlassButton::minimumSizeHint() const
{
    return QSize(0, buttonHeight);
}

void GlassButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The hairline edge lies wholly inside the widget.
    const qreal inset = GlassButtonModifier::strokeWidth / 2;
    GlassButtonModifier(Theme::isDark(palette()), !isEnabled())
        .paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    QColor color = labelColor();
    if (isDown())
        color.setAlphaF(color.alphaF() * 0.7f);
    painter.setFont(labelFont());
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace vantu
