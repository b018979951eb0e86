#include "Features/Modes/BindingChipRemoveButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

BindingChipRemoveButton::BindingChipRemoveButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    HoverCursor::pointingHandCursor(this);
}

void BindingChipRemoveButton::setChipHovered(bool hovered)
{
    if (hovered == m_chipHovered)
        return;
    m_chipHovered = hovered;
    update();
}

QSize BindingChipRemoveButton::sizeHint() const
{
    return QSize(symbolSize, symbolSize);
}

void BindingChipRemoveButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_chipHovered ? Theme::primary(palette()) : Theme::quaternary(palette());
    SymbolProvider::paint(painter, QRectF(rect()), QStringLiteral("xmark.circle.fill"), color);
}

} // namespace vantu
