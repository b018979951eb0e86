#include "Widgets/FlowLayout.h"

#include <QWidget>

#include <cmath>

namespace vantu {

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSizeF>& sizes, qreal width, qreal spacing)
{
    Arrangement result;
    qreal x = 0, y = 0, rowHeight = 0, widest = 0;
    for (const QSizeF& size : sizes) {
        if (x > 0 && x + size.width() > width) {
            y += rowHeight + spacing;
            rowHeight = 0;
            x = 0;
        }
        result.positions.append(QPointF(x, y));
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
        widest = std::max(widest, x - spacing);
    }
    result.size = sizes.isEmpty() ? QSizeF(0, 0) : QSizeF(widest, y + rowHeight);
    return result;
}

FlowLayout::FlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

int FlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

QList<QSizeF> FlowLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    for (const QLayoutItem* item : m_items) {
        // Hidden widgets take no place, as in Qt's own layouts.
        if (!item->isEmpty())
            sizes.append(QSizeF(item->sizeHint()));
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const qreal inner = width - margins.left() - margins.right();
    const QSizeF size = arrange(itemSizes(), inner, m_spacing).size;
    return static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSizeF size = arrange(itemSizes(), unlimitedWidth, m_spacing).size;
    return QSize(static_cast<int>(std::ceil(size.width())) + margins.left() + margins.right(),
                 static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // Narrowest useful width: the widest item alone on its row.
    QSize result;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            result = result.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return result + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    const Arrangement arrangement = arrange(itemSizes(), inner.width(), m_spacing);
    for (qsizetype index = 0; index < shown.size(); ++index) {
        const QPointF position = arrangement.positions.at(index);
        shown.at(index)->setGeometry(QRect(inner.topLeft() + position.toPoint(), shown.at(index)->sizeHint()));
    }
}

} // namespace vantu
