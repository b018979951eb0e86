#include "Widgets/IconPickerPopover.h"

#include "Widgets/IconPickerButton.h"
#include "Widgets/IconPickerCell.h"
#include "Widgets/Theme.h"

#include <QGridLayout>
#include <QPainter>
#include <QScreen>

namespace vantu {

namespace {
constexpr int columnCount = 6;
constexpr int columnWidth = 32;
constexpr int gridSpacing = 4;
constexpr int gridPadding = 10;
constexpr int anchorGap = 4;
} // namespace

IconPickerPopover::IconPickerPopover(const QString& currentIcon, QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , m_anchor(anchor)
{
    // A window does not take its parent's palette by itself; the popup should look like its anchor.
    setAttribute(Qt::WA_WindowPropagation);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(gridPadding, gridPadding, gridPadding, gridPadding);
    grid->setHorizontalSpacing(gridSpacing);
    grid->setVerticalSpacing(gridSpacing);
    const QStringList& names = IconPickerButton::iconNames();
    for (int index = 0; index < names.size(); ++index) {
        const QString& name = names.at(index);
        auto* cell = new IconPickerCell(name, name == currentIcon, this);
        connect(cell, &QAbstractButton::clicked, this, [this, name] {
            Q_EMIT picked(name);
            close();
        });
        grid->addWidget(cell, index / columnCount, index % columnCount, Qt::AlignCenter);
        m_cells.append(cell);
    }
    for (int column = 0; column < columnCount; ++column)
        grid->setColumnMinimumWidth(column, columnWidth);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

void IconPickerPopover::popup(Qt::Edge arrowEdge)
{
    ensurePolished();
    adjustSize();
    if (m_anchor == nullptr) {
        show();
        return;
    }
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QSize own = size();
    QPoint origin;
    switch (arrowEdge) {
    case Qt::TopEdge:
        origin = QPoint(anchor.center().x() - own.width() / 2, anchor.bottom() + 1 + anchorGap);
        break;
    case Qt::BottomEdge:
        origin = QPoint(anchor.center().x() - own.width() / 2, anchor.top() - anchorGap - own.height());
        break;
    case Qt::LeftEdge:
        origin = QPoint(anchor.right() + 1 + anchorGap, anchor.center().y() - own.height() / 2);
        break;
    case Qt::RightEdge:
        origin = QPoint(anchor.left() - anchorGap - own.width(), anchor.center().y() - own.height() / 2);
        break;
    }
    if (const QScreen* screen = m_anchor->screen()) {
        const QRect available = screen->availableGeometry();
        origin.setX(std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - own.width() + 1)));
        origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - own.height() + 1)));
    }
    move(origin);
    show();
}

void IconPickerPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}

void IconPickerPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(Theme::tertiary(palette()), 1));
    painter.setBrush(Qt::NoBrush);
    // Square corners: without a compositing manager a popup cannot be transparent outside a curve.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace vantu
