#include "Features/Modes/CustomModeCard.h"

#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

QPainterPath cardShape(const QRectF& bounds, qreal lineWidth)
{
    const qreal inset = lineWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), CustomModeCard::cornerRadius - inset,
                         CustomModeCard::cornerRadius - inset);
    return shape;
}

} // namespace

CustomModeCard::CustomModeCard(QWidget* parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
}

QString CustomModeCard::caption() const
{
    return localized("自訂模式");
}

QList<qreal> CustomModeCard::dashPattern()
{
    return {6.0, 4.0};
}

QSize CustomModeCard::sizeHint() const
{
    const QFontMetrics metrics(Theme::font(font(), captionSize));
    return {160, std::max(minimumHeight, plusSize + spacing + metrics.height())};
}

QSize CustomModeCard::minimumSizeHint() const
{
    return {plusSize, sizeHint().height()};
}

void CustomModeCard::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void CustomModeCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void CustomModeCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

bool CustomModeCard::hitButton(const QPoint& position) const
{
    return cardShape(QRectF(rect()), 0).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void CustomModeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    if (m_hovered)
        painter.fillPath(cardShape(QRectF(rect()), 0), Theme::withOpacity(primary, hoveredFillOpacity));
    QPen dashes(Theme::withOpacity(primary, m_hovered ? hoveredBorderOpacity : borderOpacity), borderWidth,
                Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in line widths; the width is 1, so these are pixels.
    dashes.setDashPattern(dashPattern());
    dashes.setDashOffset(0);
    dashes.setMiterLimit(10);
    painter.strokePath(cardShape(QRectF(rect()), borderWidth), dashes);

    const QFont captionFont = Theme::font(font(), captionSize);
    const QFontMetrics metrics(captionFont);
    const int contentHeight = plusSize + spacing + metrics.height();
    const qreal top = (height() - contentHeight) / 2.0;
    const QColor tertiary = Theme::tertiary(palette());
    SymbolProvider::paint(painter, QRectF((width() - plusSize) / 2.0, top, plusSize, plusSize), QStringLiteral("plus"),
                          tertiary);
    painter.setPen(tertiary);
    painter.setFont(captionFont);
    const QString text = metrics.elidedText(caption(), Qt::ElideRight, width() - 8);
    painter.drawText(QRectF(0, top + plusSize + spacing, width(), metrics.height()), Qt::AlignCenter, text);
}

} // namespace vantu
