#pragma once

#include <QPointer>
#include <QWidget>

namespace vantu {

// The container of the onboarding pages with two panes side by side (shortcut, practice): the width
// is shared equally; the left pane's content sits at its top-left corner (40 px from the left,
// 32 from the right, 16 from the top, 8 from the bottom), the right pane's content is centred with
// 24 px on every side. Content that may grow (its size policy expands) is given its pane's width or
// height up to its own maximum; other content keeps its preferred size. No divider, no
// background, nothing scrolls.
class SplitOnboardingLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr QMargins leftPanePadding{40, 16, 32, 8};
    static constexpr QMargins rightPanePadding{24, 24, 24, 24};

    // Takes ownership of both.
    SplitOnboardingLayout(QWidget* left, QWidget* right, QWidget* parent = nullptr);
    ~SplitOnboardingLayout() override;

    QWidget* left() const { return m_left; }
    QWidget* right() const { return m_right; }
    // The panes, in this widget's coordinates, before their padding.
    QRect leftPaneRect() const;
    QRect rightPaneRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
};

} // namespace vantu
