#include "Hotkeys/KeycapView.h"

#include "Widgets/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr int labelPixelSize = 12;
constexpr qreal cornerRadius = 6;
constexpr qreal borderWidth = 0.5;
constexpr double fillOpacity = 0.08;
constexpr double borderOpacity = 0.12;
constexpr double shadowOpacity = 0.08;
constexpr qreal shadowOffset = 0.5;

} // namespace

KeycapView::KeycapView(QString label, QWidget* parent) : QWidget(parent), m_label(std::move(label))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont KeycapView::labelFont() const
{
    QFont result = font();
    result.setPixelSize(labelPixelSize);
    result.setWeight(QFont::Medium);
    return result;
}

QSize KeycapView::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int width = std::max(minimumContentWidth, metrics.horizontalAdvance(m_label));
    const int height = std::max(minimumContentHeight, metrics.height());
    return QSize(width + 2 * horizontalPadding, height);
}

QSize KeycapView::minimumSizeHint() const
{
    return sizeHint();
}

void KeycapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    // The stroke is centred on the outline: inset by half its width so that it stays inside.
    const QRectF cap = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath outline;
    outline.addRoundedRect(cap, cornerRadius, cornerRadius);

    // The shadow shows only outside the cap, not through its translucent fill.
    QPainterPath shadowArea;
    shadowArea.addRect(QRectF(rect()));
    painter.setClipPath(shadowArea.subtracted(outline));
    painter.fillPath(outline.translated(0, shadowOffset), QColor::fromRgbF(0, 0, 0, static_cast<float>(shadowOpacity)));
    painter.setClipping(false);
    painter.fillPath(outline, Theme::withOpacity(primary, fillOpacity));

    painter.setFont(labelFont());
    painter.setPen(primary);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);

    painter.setPen(QPen(Theme::withOpacity(primary, borderOpacity), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void KeycapView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace vantu
