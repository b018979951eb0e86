#pragma once

#include <QEasingCurve>
#include <QObject>

#include <chrono>

namespace vantu {

class Timer;

// A value from 0 to 1 that moves to a target along a timing curve over a duration, a step about
// every 16 ms on Foundation's clock (the last step lands on the end), so tests move it with the
// test clock. A new run starts from wherever the value stands; stop() leaves it there.
class ProgressAnimation : public QObject {
    Q_OBJECT
public:
    explicit ProgressAnimation(QObject* parent = nullptr);
    ~ProgressAnimation() override;

    double value() const { return m_value; }
    bool isRunning() const;

    // Runs from the current value to `target`; a duration of 0 (or less) gets there at once.
    void animateTo(double target, std::chrono::milliseconds duration, const QEasingCurve& curve);
    // Stops any run and sets the value at once.
    void jumpTo(double value);
    // Ends a run where it got to.
    void stop();

Q_SIGNALS:
    void valueChanged(double value);

private:
    void step();
    void setValue(double value);

    double m_value = 0.0;
    double m_from = 0.0;
    double m_to = 0.0;
    qint64 m_startMs = 0;
    qint64 m_durationMs = 0;
    QEasingCurve m_curve;
    Timer* m_timer;
};

} // namespace vantu
