#pragma once

#include <QWidget>

namespace vantu {

class Timer;

// An indeterminate progress indicator: twelve spokes around a centre, the brightest stepping round
// while the spinner is shown. Drawn in the palette's text colour; 16 pixels square at the small
// size. The steps run on Foundation's clock and only while the spinner is visible.
class ActivitySpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int smallSize = 16;
    static constexpr int spokes = 12;

    explicit ActivitySpinner(int side = smallSize, QWidget* parent = nullptr);

    // The spoke drawn brightest, 0 to spokes - 1.
    int phase() const { return m_phase; }
    bool isSpinning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void step();

    int m_side;
    int m_phase = 0;
    Timer* m_timer;
};

} // namespace vantu
