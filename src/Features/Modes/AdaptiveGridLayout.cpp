#include "Features/Modes/AdaptiveGridLayout.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

#include <algorithm>

namespace vantu {

namespace {

// The timing curve of an ease-in-out move: the cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

AdaptiveGridLayout::Columns AdaptiveGridLayout::columnsFor(int width)
{
    const int count = std::max(1, (width + gridSpacing) / (minimumColumnWidth + gridSpacing));
    const int available = width - gridSpacing * (count - 1);
    return {count, std::clamp(available / count, 0, maximumColumnWidth)};
}

AdaptiveGridLayout::AdaptiveGridLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    if (m_animation)
        m_animation->stop();
    qDeleteAll(m_items);
}

void AdaptiveGridLayout::setWidgets(const QList<QWidget*>& widgets)
{
    // The same cells again (a refetch that changed nothing here): a move under way goes on.
    if (widgets == this->widgets())
        return;
    for (QLayoutItem* item : std::as_const(m_items)) {
        if (!widgets.contains(item->widget()))
            item->widget()->hide();
        delete item;
    }
    m_items.clear();
    for (QWidget* widget : widgets) {
        if (widget->parentWidget() != parentWidget())
            addChildWidget(widget);
        m_items.append(new QWidgetItem(widget));
        widget->show();
    }
    invalidate();
}

QList<QWidget*> AdaptiveGridLayout::widgets() const
{
    QList<QWidget*> result;
    for (QLayoutItem* item : m_items)
        result.append(item->widget());
    return result;
}

void AdaptiveGridLayout::animateNextPlacement()
{
    m_animateNext = true;
    invalidate();
}

bool AdaptiveGridLayout::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void AdaptiveGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int AdaptiveGridLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations AdaptiveGridLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool AdaptiveGridLayout::hasHeightForWidth() const
{
    return true;
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    int height = 0;
    arrange(QRect(0, 0, width, 0), &height);
    return height;
}

QSize AdaptiveGridLayout::sizeHint() const
{
    // As wide as one row of every item at the smallest column, the height that width gives.
    const int columns = std::max(1, count());
    const int width = static_cast<int>(columns * minimumColumnWidth + (columns - 1) * gridSpacing);
    return {width, heightForWidth(width)};
}

QSize AdaptiveGridLayout::minimumSize() const
{
    return {minimumColumnWidth, 0};
}

QList<QRect> AdaptiveGridLayout::arrange(const QRect& area, int* height) const
{
    const Columns columns = columnsFor(area.width());
    QList<QRect> cells;
    int top = area.top();
    for (qsizetype rowStart = 0; rowStart < m_items.size(); rowStart += columns.count) {
        const qsizetype rowEnd = std::min<qsizetype>(rowStart + columns.count, m_items.size());
        int rowHeight = 0;
        for (qsizetype i = rowStart; i < rowEnd; ++i) {
            QLayoutItem* item = m_items.at(i);
            const int width = std::min(columns.width, item->maximumSize().width());
            const int itemHeight = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, itemHeight);
        }
        for (qsizetype i = rowStart; i < rowEnd; ++i) {
            QLayoutItem* item = m_items.at(i);
            const int column = static_cast<int>(i - rowStart);
            const int cellLeft = area.left() + column * (columns.width + gridSpacing);
            const int width = std::min(columns.width, item->maximumSize().width());
            const int itemHeight = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
            // Centred in its cell, both ways.
            cells.append(QRect(cellLeft + (columns.width - width) / 2, top + (rowHeight - itemHeight) / 2, width,
                               itemHeight));
        }
        top += rowHeight + gridSpacing;
    }
    if (height != nullptr)
        *height = m_items.isEmpty() ? 0 : top - gridSpacing - area.top();
    return cells;
}

void AdaptiveGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QRect> cells = arrange(contentsRect());
    const bool animate = m_animateNext;
    m_animateNext = false;
    // Laid out again for what the running move already heads to: let it finish.
    if (!animate && isAnimating() && cells == m_animatedCells)
        return;
    if (m_animation) {
        m_animation->stop();
        delete m_animation.data();
    }
    if (!animate) {
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_items.at(i)->setGeometry(cells.at(i));
        return;
    }
    auto* group = new QParallelAnimationGroup(this);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QWidget* widget = m_items.at(i)->widget();
        if (widget->geometry() == cells.at(i) || !widget->isVisible() || widget->geometry().isEmpty()) {
            m_items.at(i)->setGeometry(cells.at(i));
            continue;
        }
        auto* move = new QPropertyAnimation(widget, "geometry", group);
        move->setDuration(moveDurationMs);
        move->setEasingCurve(easeInOut());
        move->setStartValue(widget->geometry());
        move->setEndValue(cells.at(i));
        group->addAnimation(move);
    }
    m_animation = group;
    m_animatedCells = cells;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vantu
