#include "Indicator/ProgressAnimation.h"

#include "Foundation/Clock.h"

#include <algorithm>

namespace vantu {

namespace {

// About one frame of a 60 Hz display.
constexpr qint64 frameMs = 16;

qint64 progressAnimationNowMs()
{
    return Clock::shared().now().toMSecsSinceEpoch();
}

} // namespace

ProgressAnimation::ProgressAnimation(QObject* parent)
    : QObject(parent)
    , m_timer(Clock::shared().createTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, &ProgressAnimation::step);
}

ProgressAnimation::~ProgressAnimation() = default;

bool ProgressAnimation::isRunning() const
{
    return m_timer->isActive();
}

void ProgressAnimation::animateTo(double target, std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    m_timer->stop();
    m_from = m_value;
    m_to = std::clamp(target, 0.0, 1.0);
    m_startMs = progressAnimationNowMs();
    m_durationMs = duration.count();
    m_curve = curve;
    if (m_durationMs <= 0 || m_from == m_to) {
        setValue(m_to);
        return;
    }
    m_timer->start(std::chrono::milliseconds(std::min(frameMs, m_durationMs)));
}

void ProgressAnimation::jumpTo(double value)
{
    m_timer->stop();
    setValue(std::clamp(value, 0.0, 1.0));
}

void ProgressAnimation::stop()
{
    m_timer->stop();
}

void ProgressAnimation::step()
{
    const qint64 elapsed = progressAnimationNowMs() - m_startMs;
    if (elapsed >= m_durationMs) {
        setValue(m_to);
        return;
    }
    // The next step, or the end if that comes first; armed before the value is announced, so that
    // a listener may stop the run or start another.
    m_timer->start(std::chrono::milliseconds(std::min(frameMs, m_durationMs - elapsed)));
    const double time = std::max(0.0, double(elapsed) / double(m_durationMs));
    setValue(m_from + (m_to - m_from) * m_curve.valueForProgress(time));
}

void ProgressAnimation::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

} // namespace vantu
