#include "Features/Modes/ModeCardMenuButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

ModeCardMenuButton::ModeCardMenuButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
}

QSize ModeCardMenuButton::sizeHint() const
{
    return {side, side};
}

void ModeCardMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::withOpacity(Theme::primary(palette()), 0.06));
    const QRectF symbol((side - symbolSize) / 2.0, (side - symbolSize) / 2.0, symbolSize, symbolSize);
    SymbolProvider::paint(painter, symbol, QStringLiteral("ellipsis"), Theme::secondary(palette()));
}

} // namespace vantu
