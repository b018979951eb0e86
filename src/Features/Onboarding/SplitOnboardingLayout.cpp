#include "Features/Onboarding/SplitOnboardingLayout.h"

#include "Features/Onboarding/OnboardingGeometry.h"

#include <QEvent>

#include <algorithm>

namespace vantu {

namespace {

QSize paddedSize(const QWidget* content, const QMargins& padding)
{
    const QSize size = content != nullptr ? OnboardingGeometry::preferredSize(*content) : QSize(0, 0);
    return size.grownBy(padding);
}

} // namespace

SplitOnboardingLayout::SplitOnboardingLayout(QWidget* left, QWidget* right, QWidget* parent)
    : QWidget(parent)
    , m_left(left)
    , m_right(right)
{
    for (QWidget* pane : {left, right}) {
        if (pane != nullptr)
            pane->setParent(this);
    }
    placeContent();
}

SplitOnboardingLayout::~SplitOnboardingLayout() = default;

QRect SplitOnboardingLayout::leftPaneRect() const
{
    return QRect(0, 0, width() / 2, height());
}

QRect SplitOnboardingLayout::rightPaneRect() const
{
    const int leftWidth = width() / 2;
    return QRect(leftWidth, 0, width() - leftWidth, height());
}

void SplitOnboardingLayout::placeContent()
{
    if (m_left != nullptr)
        m_left->setGeometry(OnboardingGeometry::place(*m_left, leftPaneRect().marginsRemoved(leftPanePadding),
                                                      Qt::AlignLeft | Qt::AlignTop));
    if (m_right != nullptr)
        m_right->setGeometry(OnboardingGeometry::place(*m_right, rightPaneRect().marginsRemoved(rightPanePadding),
                                                       Qt::AlignCenter));
}

QSize SplitOnboardingLayout::sizeHint() const
{
    const QSize left = paddedSize(m_left, leftPanePadding);
    const QSize right = paddedSize(m_right, rightPanePadding);
    // Equal panes: each as wide as the wider one needs.
    return QSize(2 * std::max(left.width(), right.width()), std::max(left.height(), right.height()));
}

QSize SplitOnboardingLayout::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool SplitOnboardingLayout::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        placeContent();
        updateGeometry();
    }
    return QWidget::event(event);
}

void SplitOnboardingLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

} // namespace vantu
