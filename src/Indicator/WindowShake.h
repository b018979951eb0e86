#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace vantu {

class Timer;

// Shakes a window sideways: from where it stands it swings to the left and to the right of that
// place, three times each way, by a share of its width, and comes back to its starting origin.
// Legs of equal duration, linear, on Foundation's clock. A shake started while one runs starts
// over from the origin the first one began at, so the window always ends where it was. Only the
// horizontal position is touched.
class WindowShake : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds duration{300};
    static constexpr double swing = 0.04;

    explicit WindowShake(QWidget* window);
    ~WindowShake() override;

    void start();
    bool isRunning() const;
    // The horizontal offset from the origin at `progress` (0 … 1) of the shake, for a window
    // `width` wide: 0 at both ends, ±swing × width at the turning points.
    static double offsetAt(double progress, int width);

private:
    void advance();

    QPointer<QWidget> m_window;
    Timer* m_timer;
    QPoint m_origin;
    qint64 m_startMs = 0;
};

} // namespace vantu
