#include "Features/Onboarding/GlassButtonModifier.h"

#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace vantu {

QColor GlassButtonModifier::fill() const
{
    if (m_dark)
        return Theme::withOpacity(Qt::white, m_disabled ? 0.04 : 0.12);
    return Theme::withOpacity(Qt::black, m_disabled ? 0.03 : 0.06);
}

QColor GlassButtonModifier::stroke() const
{
    if (m_dark)
        return Theme::withOpacity(Qt::white, m_disabled ? 0.06 : 0.15);
    return Theme::withOpacity(Qt::black, m_disabled ? 0.04 : 0.10);
}

void GlassButtonModifier::paint(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(shape, fill());
    QPen pen(stroke());
    pen.setWidthF(strokeWidth);
    painter.strokePath(shape, pen);
    painter.restore();
}

} // namespace vantu
