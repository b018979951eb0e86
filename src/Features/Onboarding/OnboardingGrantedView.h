#pragma once

#include <QWidget>

class QVariantAnimation;

namespace vantu {

// The onboarding's "done" mark: a green check beside "已完成". The first time it comes on screen it
// springs in (the check grows from nothing past its full size and settles, the text fades in), or,
// created with `skipAnimation`, it is shown at once. A mark created anew starts hidden again.
class OnboardingGrantedView : public QWidget {
    Q_OBJECT

public:
    static constexpr int springMilliseconds = 400;

    explicit OnboardingGrantedView(bool skipAnimation, QWidget* parent = nullptr);
    ~OnboardingGrantedView() override;

    bool skipAnimation() const { return m_skipAnimation; }
    // True once the mark has been told to show (with or without the spring).
    bool animate() const { return m_animate; }
    // The spring, for tests that step through it.
    QVariantAnimation* animation() const { return m_animation; }

    // What the current frame draws: the check's scale about its centre and its opacity, and the
    // text's opacity.
    double checkScale() const;
    double checkOpacity() const;
    double textOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    bool m_skipAnimation;
    bool m_animate = false;
    // The spring's progress: 0 hidden, 1 shown, beyond 1 while it overshoots.
    double m_progress = 0.0;
    QVariantAnimation* m_animation;
};

} // namespace vantu
