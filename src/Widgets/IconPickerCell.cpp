#include "Widgets/IconPickerCell.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

namespace {
constexpr int cellSize = 32;
constexpr int iconPickerCellSymbolSize = 15;
constexpr qreal cellCornerRadius = 6;
} // namespace

IconPickerCell::IconPickerCell(const QString& name, bool isCurrent, QWidget* parent)
    : QAbstractButton(parent)
    , m_name(name)
    , m_isCurrent(isCurrent)
{
    setFixedSize(cellSize, cellSize);
    // Picking an icon must not take the keyboard from a name being edited beside it.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(name);
    HoverCursor::pointingHandCursor(this);
}

QSize IconPickerCell::sizeHint() const
{
    return QSize(cellSize, cellSize);
}

void IconPickerCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_isCurrent ? Theme::withOpacity(palette().color(QPalette::Highlight), 0.2)
                                    : Theme::withOpacity(Theme::primary(palette()), isDown() ? 0.1 : 0.04);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), cellCornerRadius, cellCornerRadius);
    const QRectF symbol((cellSize - iconPickerCellSymbolSize) / 2.0, (cellSize - iconPickerCellSymbolSize) / 2.0, iconPickerCellSymbolSize, iconPickerCellSymbolSize);
    SymbolProvider::paint(painter, symbol, m_name, Theme::primary(palette()));
}

} // namespace vantu
