#pragma once

#include <QAbstractButton>

namespace vantu {

// The action button of the update dialog: its title in 13-pixel medium type on a capsule, black
// with white text in the light look and white with black text in the dark one, padded 24 pixels
// across and 10 down. Shows the pointing hand while hovered.
class UpdateDialogButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 24;
    static constexpr int verticalPadding = 10;
    static constexpr int titlePixelSize = 13;

    explicit UpdateDialogButton(QWidget* parent = nullptr);

    QColor capsuleColor() const;
    QColor titleColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
};

} // namespace vantu
