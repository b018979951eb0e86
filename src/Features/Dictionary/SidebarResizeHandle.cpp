#include "Features/Dictionary/SidebarResizeHandle.h"

#include "Features/Dictionary/CategoryTabItem.h"
#include "Widgets/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vantu {

SidebarResizeHandle::SidebarResizeHandle(QWidget* parent) : QWidget(parent), m_grip(new QWidget(parent))
{
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_grip->setAttribute(Qt::WA_NoSystemBackground);
    m_grip->setAttribute(Qt::WA_TranslucentBackground);
    m_grip->setAttribute(Qt::WA_Hover);
    m_grip->installEventFilter(this);
}

SidebarResizeHandle::~SidebarResizeHandle()
{
    // Gone while hovered (the screen replaced under the pointer): the cursor must not stay split.
    setCursorPushed(false);
    if (m_grip != nullptr)
        m_grip->removeEventFilter(this);
}

QSize SidebarResizeHandle::sizeHint() const
{
    return {1, 1};
}

void SidebarResizeHandle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::withOpacity(Theme::primary(palette()), 0.08));
}

void SidebarResizeHandle::placeGrip()
{
    if (m_grip == nullptr)
        return;
    m_grip->setGeometry(x() + width() / 2 - gripWidth / 2, y(), gripWidth, height());
    m_grip->raise();
}

void SidebarResizeHandle::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeGrip();
}

void SidebarResizeHandle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGrip();
}

void SidebarResizeHandle::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_grip != nullptr)
        m_grip->show();
    placeGrip();
}

void SidebarResizeHandle::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_grip != nullptr)
        m_grip->hide();
}

void SidebarResizeHandle::setCursorPushed(bool pushed)
{
    if (pushed == m_pushedCursor)
        return;
    m_pushedCursor = pushed;
    updateHoverCursor(pushed, QCursor(Qt::SplitHCursor));
}

bool SidebarResizeHandle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_grip)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        setCursorPushed(true);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        setCursorPushed(false);
        break;
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton)
            break;
        m_pressX = press->globalPosition().x();
        m_dragging = false;
        if (m_onDragStart)
            m_onDragStart();
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!m_pressX || !(move->buttons() & Qt::LeftButton))
            break;
        const double translation = move->globalPosition().x() - *m_pressX;
        // A drag starts after one pixel of travel.
        m_dragging = m_dragging || std::abs(translation) >= 1;
        if (m_dragging && m_onDrag)
            m_onDrag(translation);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressX.reset();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantu
