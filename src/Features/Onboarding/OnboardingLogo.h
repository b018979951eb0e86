#pragma once

#include <QWidget>

namespace vantu {

// The product logo as the onboarding pages draw it: 40 px high, scaled to fit, in one colour
// (white in the dark appearance, a near-black grey in the light one). The bundled logo is a tile
// with light marks on it; drawn in one colour the marks are cut out of the tile, so the logo keeps
// its shape instead of becoming a plain square.
class OnboardingLogo : public QWidget {
    Q_OBJECT

public:
    static constexpr int logoHeight = 40;

    explicit OnboardingLogo(QWidget* parent = nullptr);

    // The colour the logo is drawn in for the current palette.
    QColor tint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantu
