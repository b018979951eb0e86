#include "Features/Onboarding/FullWidthOnboardingLayout.h"

#include "Features/Onboarding/OnboardingGeometry.h"

#include <QEvent>

#include <algorithm>

namespace vantu {

FullWidthOnboardingLayout::FullWidthOnboardingLayout(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    if (m_content != nullptr)
        m_content->setParent(this);
    placeContent();
}

FullWidthOnboardingLayout::~FullWidthOnboardingLayout() = default;

QRect FullWidthOnboardingLayout::columnRect() const
{
    const int available = std::max(0, width() - 2 * sideMargin);
    const int columnWidth = std::min(available, maximumColumnWidth);
    return QRect(sideMargin + (available - columnWidth) / 2, 0, columnWidth, height());
}

void FullWidthOnboardingLayout::placeContent()
{
    if (m_content != nullptr)
        m_content->setGeometry(OnboardingGeometry::place(*m_content, columnRect(), Qt::AlignCenter));
}

QSize FullWidthOnboardingLayout::sizeHint() const
{
    const QSize content = m_content != nullptr ? OnboardingGeometry::preferredSize(*m_content) : QSize(0, 0);
    return QSize(std::min(content.width(), maximumColumnWidth) + 2 * sideMargin, content.height());
}

QSize FullWidthOnboardingLayout::minimumSizeHint() const
{
    return QSize(2 * sideMargin, 0);
}

bool FullWidthOnboardingLayout::event(QEvent* event)
{
    // A child that changes its size hint asks its parent (which has no QLayout) to lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        placeContent();
        updateGeometry();
    }
    return QWidget::event(event);
}

void FullWidthOnboardingLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

} // namespace vantu
