#pragma once

#include <QPointer>
#include <QWidget>

namespace vantu {

// The container of the onboarding pages that show a single message (welcome, sign-in, completion):
// one column at most 420 px wide, centred horizontally and vertically in the space the window
// gives, and never closer than 24 px to the left and right edges. The column holds the page's
// content: content that may grow (its size policy expands) is given the column's width, or its
// height up to its own maximum; other content keeps its preferred size and is centred. A page
// that wants its content elsewhere puts spacers into it. No background, nothing scrolls.
class FullWidthOnboardingLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumColumnWidth = 420;
    static constexpr int sideMargin = 24;

    // Takes ownership of `content`.
    explicit FullWidthOnboardingLayout(QWidget* content, QWidget* parent = nullptr);
    ~FullWidthOnboardingLayout() override;

    QWidget* content() const { return m_content; }
    // The column the content is placed in, in this widget's coordinates.
    QRect columnRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    QPointer<QWidget> m_content;
};

} // namespace vantu
