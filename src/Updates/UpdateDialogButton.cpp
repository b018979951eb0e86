#include "Updates/UpdateDialogButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace vantu {

UpdateDialogButton::UpdateDialogButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
}

QColor UpdateDialogButton::capsuleColor() const
{
    return Theme::isDark(palette()) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor UpdateDialogButton::titleColor() const
{
    return Theme::isDark(palette()) ? QColor(Qt::black) : QColor(Qt::white);
}

QFont UpdateDialogButton::titleFont() const
{
    return Theme::font(font(), titlePixelSize, QFont::Medium);
}

QSize UpdateDialogButton::sizeHint() const
{
    const QFontMetrics metrics(titleFont());
    return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

QSize UpdateDialogButton::minimumSizeHint() const
{
    return sizeHint();
}

void UpdateDialogButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(capsuleColor());
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setFont(titleFont());
    painter.setPen(titleColor());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace vantu
