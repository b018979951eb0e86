#include "Features/Settings/SymbolButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

SymbolButton::SymbolButton(Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    setFixedSize(m_look.side, m_look.side);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
}

SymbolButton::~SymbolButton() = default;

QSize SymbolButton::sizeHint() const
{
    return {m_look.side, m_look.side};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, m_look.side, m_look.side);
    if (m_look.circleColor) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.circleColor(palette()));
        painter.drawEllipse(square);
    }
    const QColor color = m_look.symbolColor ? m_look.symbolColor(palette()) : Theme::secondary(palette());
    const qreal inset = (m_look.side - m_look.symbolSize) / 2.0;
    SymbolProvider::paint(painter, square.adjusted(inset, inset, -inset, -inset), m_look.symbol, color);
}

} // namespace vantu
