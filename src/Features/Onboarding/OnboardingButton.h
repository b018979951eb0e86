#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace vantu {

// The plain buttons of the onboarding pages, drawn by hand rather than by the widget style: a
// label (with an optional image before it) on a filled rounded shape or a capsule, or on nothing at
// all (a link). One line, never elided. The pointing hand shows while the pointer is over it.
class OnboardingButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QColor background;          // invalid: no shape (a link)
        QColor foreground;
        int pixelSize = 13;
        QFont::Weight weight = QFont::Normal;
        bool underline = false;
        int horizontalPadding = 0;
        int verticalPadding = 0;
        qreal cornerRadius = -1;    // negative: a capsule
        QColor shadow;              // invalid: none
        qreal shadowRadius = 0;
        qreal shadowOffsetY = 0;
        int imageSide = 0;          // the image's square
        int imageSpacing = 0;
    };

    OnboardingButton(const QString& text, Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    // Shown before the label in a square of `Look::imageSide`.
    void setImage(const QPixmap& image);

    QFont labelFont() const;
    // The shape's rectangle inside the widget (the rest is room for the shadow).
    QRect shapeRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins shadowMargins() const;

    Look m_look;
    QPixmap m_image;
};

} // namespace vantu
