#pragma once

#include <QObject>

class QPainter;
class QPainterPath;
class QRectF;

namespace vantu {

class Timer;

// The light band that sweeps across the capsule while a dictation is processed: half as wide as the
// capsule, white 0 → 0.18 → 0, clipped to the capsule. Its phase runs from 0 (the band's centre on
// the leading edge) to 1 (the band past the trailing edge) in 1.2 s, ease-in-out, and back again, for
// as long as the effect exists; it always starts at 0. Timed by Foundation's clock.
class ShimmerEffect : public QObject {
    Q_OBJECT
public:
    static constexpr int sweepMilliseconds = 1200;

    explicit ShimmerEffect(QObject* parent = nullptr);
    ~ShimmerEffect() override;

    double phase() const;
    // Draws the band over `capsule`, inside `clip`.
    void paint(QPainter& painter, const QRectF& capsule, const QPainterPath& clip) const;

Q_SIGNALS:
    // The band has moved: repaint.
    void changed();

private:
    qint64 m_startMs;
    Timer* m_timer;
};

} // namespace vantu
