#pragma once

#include <QAbstractButton>
#include <QColor>

namespace vantu {

// The onboarding flow's wide primary button: its title centred in 13 px semibold, in the strong
// text colour (the dim one while disabled), on the glass look of GlassButtonModifier. It takes the
// keyboard focus, so that Space moves the flow on; the pointing hand shows over it.
class GlassButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 38;

    explicit GlassButton(QWidget* parent = nullptr);

    QFont labelFont() const;
    // The title's colour for the current palette and enabled state.
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantu
