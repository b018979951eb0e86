#include "Features/Onboarding/OnboardingButton.h"

#include "Widgets/HoverCursor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantu {

OnboardingButton::OnboardingButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
}

void OnboardingButton::setLook(const Look& look)
{
    m_look = look;
    updateGeometry();
    update();
}

void OnboardingButton::setImage(const QPixmap& image)
{
    m_image = image;
    updateGeometry();
    update();
}

QFont OnboardingButton::labelFont() const
{
    QFont result = font();
    result.setPixelSize(m_look.pixelSize);
    result.setWeight(m_look.weight);
    result.setUnderline(m_look.underline);
    return result;
}

QMargins OnboardingButton::shadowMargins() const
{
    if (!m_look.shadow.isValid() || m_look.shadowRadius <= 0)
        return {};
    const int spread = static_cast<int>(std::ceil(m_look.shadowRadius));
    const int offset = static_cast<int>(std::ceil(m_look.shadowOffsetY));
    return QMargins(spread, spread, spread, spread + offset);
}

QRect OnboardingButton::shapeRect() const
{
    return rect().marginsRemoved(shadowMargins());
}

QSize OnboardingButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    int width = metrics.horizontalAdvance(text()) + 2 * m_look.horizontalPadding;
    int height = metrics.height();
    if (!m_image.isNull() && m_look.imageSide > 0) {
        width += m_look.imageSide + m_look.imageSpacing;
        height = std::max(height, m_look.imageSide);
    }
    height += 2 * m_look.verticalPadding;
    return QSize(width, height).grownBy(shadowMargins());
}

QSize OnboardingButton::minimumSizeHint() const
{
    return sizeHint();
}

void OnboardingButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = shapeRect();
    const qreal radius = m_look.cornerRadius < 0 ? shape.height() / 2 : m_look.cornerRadius;

    if (m_look.background.isValid()) {
        if (m_look.shadow.isValid() && m_look.shadowRadius > 0) {
            // A soft shadow: the shape offset down, spread in a few fading rings.
            const int rings = static_cast<int>(std::ceil(m_look.shadowRadius));
            for (int ring = rings; ring >= 1; --ring) {
                QColor color = m_look.shadow;
                color.setAlphaF(m_look.shadow.alphaF() / static_cast<float>(rings + 1));
                QPainterPath path;
                const QRectF spread = shape.adjusted(-ring / 2.0, -ring / 2.0 + m_look.shadowOffsetY, ring / 2.0,
                                                     ring / 2.0 + m_look.shadowOffsetY);
                path.addRoundedRect(spread, radius + ring / 2.0, radius + ring / 2.0);
                painter.fillPath(path, color);
            }
        }
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        QColor fill = m_look.background;
        if (isDown())
            fill = fill.darker(110);
        painter.fillPath(path, fill);
    }

    const QRectF content = shape.adjusted(m_look.horizontalPadding, m_look.verticalPadding, -m_look.horizontalPadding,
                                          -m_look.verticalPadding);
    qreal x = content.left();
    if (!m_image.isNull() && m_look.imageSide > 0) {
        const QRectF imageRect(x, content.center().y() - m_look.imageSide / 2.0, m_look.imageSide, m_look.imageSide);
        painter.drawPixmap(imageRect, m_image, QRectF(m_image.rect()));
        x += m_look.imageSide + m_look.imageSpacing;
    }
    QColor foreground = m_look.foreground;
    if (isDown())
        foreground.setAlphaF(foreground.alphaF() * 0.7f);
    painter.setFont(labelFont());
    painter.setPen(foreground);
    painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

} // namespace vantu
