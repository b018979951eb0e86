#include "Features/History/ActionTooltipBubble.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace vantu {

ActionTooltipBubble::ActionTooltipBubble(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The pointer stays with the button below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ActionTooltipBubble::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    resize(sizeHint());
    update();
}

void ActionTooltipBubble::setPresence(double presence)
{
    presence = std::clamp(presence, 0.0, 1.0);
    if (presence == m_presence)
        return;
    m_presence = presence;
    updateMask();
    update();
}

QFont ActionTooltipBubble::bubbleFont() const
{
    QFont result = font();
    result.setPixelSize(fontPixelSize);
    return result;
}

QSize ActionTooltipBubble::sizeHint() const
{
    // The text at its ideal size: never wrapped, never cut.
    const QFontMetrics metrics(bubbleFont());
    return QSize(metrics.horizontalAdvance(m_text) + 2 * horizontalPadding,
                 metrics.height() + 2 * verticalPadding);
}

QRectF ActionTooltipBubble::capsuleRect() const
{
    const double scale = 0.8 + 0.2 * m_presence;
    const QRectF full(rect());
    QRectF scaled(0, 0, full.width() * scale, full.height() * scale);
    scaled.moveCenter(full.center());
    return scaled;
}

void ActionTooltipBubble::updateMask()
{
    const QRectF capsule = capsuleRect();
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void ActionTooltipBubble::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void ActionTooltipBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(m_presence);

    const QRectF capsule = capsuleRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.85f));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    const double scale = capsule.width() / std::max(1.0, double(width()));
    painter.translate(capsule.center());
    painter.scale(scale, scale);
    painter.translate(-QRectF(rect()).center());
    painter.setFont(bubbleFont());
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.9f));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace vantu
