#include "Indicator/IndicatorTooltip.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantu {

IndicatorTooltip::IndicatorTooltip(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void IndicatorTooltip::setText(const QString& text)
{
    m_text = text;
    resize(sizeHint());
    update();
}

void IndicatorTooltip::setPresentation(double opacity, double scale)
{
    if (opacity == m_opacity && scale == m_scale)
        return;
    m_opacity = opacity;
    m_scale = scale;
    update();
}

QFont IndicatorTooltip::textFont() const
{
    QFont result = font();
    result.setPixelSize(m_look.fontPixelSize);
    return result;
}

QSize IndicatorTooltip::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text)));
    return QSize(width + m_look.padding.left() + m_look.padding.right(),
                 metrics.height() + m_look.padding.top() + m_look.padding.bottom());
}

QPainterPath IndicatorTooltip::outline() const
{
    const QRectF bounds = rect();
    const qreal radius = m_look.shape == Shape::capsule ? bounds.height() / 2 : m_look.cornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    return shape;
}

void IndicatorTooltip::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF bounds = rect();
    painter.translate(bounds.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-bounds.center());

    painter.fillPath(outline(), m_look.fill);
    painter.setFont(textFont());
    painter.setPen(m_look.textColor);
    painter.drawText(bounds.marginsRemoved(QMarginsF(m_look.padding)), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace vantu
