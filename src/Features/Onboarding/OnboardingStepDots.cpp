#include "Features/Onboarding/OnboardingStepDots.h"

#include "Features/Onboarding/OnboardingColors.h"

#include <QPainter>

namespace vantu {

OnboardingStepDots::OnboardingStepDots(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OnboardingStepDots::setCurrent(OnboardingStep step)
{
    if (step == m_current)
        return;
    m_current = step;
    update();
}

QColor OnboardingStepDots::dotColor(OnboardingStep step) const
{
    return step == m_current ? OnboardingColors::twoWay(palette(), 1.0, 0.1) : OnboardingColors::twoWay(palette(), 0.2, 0.65);
}

QSize OnboardingStepDots::sizeHint() const
{
    const int count = int(OnboardingSteps::all.size());
    return QSize(count * dotSize + (count - 1) * spacing, dotSize);
}

QSize OnboardingStepDots::minimumSizeHint() const
{
    return sizeHint();
}

void OnboardingStepDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal top = (height() - dotSize) / 2.0;
    qreal left = (width() - sizeHint().width()) / 2.0;
    for (const OnboardingStep step : OnboardingSteps::all) {
        painter.setBrush(dotColor(step));
        painter.drawEllipse(QRectF(left, top, dotSize, dotSize));
        left += dotSize + spacing;
    }
}

} // namespace vantu
