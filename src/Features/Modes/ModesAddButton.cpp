#include "Features/Modes/ModesAddButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

ModesAddButton::ModesAddButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
}

QSize ModesAddButton::sizeHint() const
{
    return {side, side};
}

void ModesAddButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::withOpacity(primary, fillOpacity));
    const QRectF symbol((side - symbolSize) / 2.0, (side - symbolSize) / 2.0, symbolSize, symbolSize);
    SymbolProvider::paint(painter, symbol, QStringLiteral("plus"), primary);
}

} // namespace vantu
