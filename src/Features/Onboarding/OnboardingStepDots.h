#pragma once

#include "Features/Onboarding/OnboardingStep.h"

#include <QColor>
#include <QWidget>

namespace vantu {

// The flow's progress: one 6 px dot per step, 6 px apart, the current step's in the strong colour
// and the others dim.
class OnboardingStepDots : public QWidget {
    Q_OBJECT

public:
    static constexpr int dotSize = 6;
    static constexpr int spacing = 6;

    explicit OnboardingStepDots(QWidget* parent = nullptr);

    OnboardingStep current() const { return m_current; }
    void setCurrent(OnboardingStep step);

    // The colour of the dot of `step` for the current palette.
    QColor dotColor(OnboardingStep step) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingStep m_current = OnboardingStep::welcome;
};

} // namespace vantu
