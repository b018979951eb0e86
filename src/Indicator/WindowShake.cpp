#include "Indicator/WindowShake.h"

#include "Foundation/Clock.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace vantu {

namespace {

// The turning points of the path as multiples of the swing: out to the left, then to the right,
// three times each, and back to the start.
constexpr std::array<double, 8> turningPoints{0.0, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0, 0.0};

constexpr std::chrono::milliseconds windowShakeFrameInterval{16};

qint64 windowShakeNowMs()
{
    return Clock::shared().now().toMSecsSinceEpoch();
}

} // namespace

WindowShake::WindowShake(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_timer(Clock::shared().createTimer(this))
{
    connect(m_timer, &Timer::timeout, this, &WindowShake::advance);
}

WindowShake::~WindowShake() = default;

double WindowShake::offsetAt(double progress, int width)
{
    const double clamped = std::clamp(progress, 0.0, 1.0);
    constexpr int legs = static_cast<int>(turningPoints.size()) - 1;
    const double position = clamped * legs;
    const int leg = std::min(static_cast<int>(std::floor(position)), legs - 1);
    const double within = position - leg;
    const auto from = turningPoints.at(static_cast<std::size_t>(leg));
    const auto to = turningPoints.at(static_cast<std::size_t>(leg + 1));
    return (from + (to - from) * within) * swing * width;
}

void WindowShake::start()
{
    if (m_window == nullptr)
        return;
    // A shake that is still running has moved the window: the new one swings around the same place.
    if (!m_timer->isActive())
        m_origin = m_window->pos();
    m_startMs = windowShakeNowMs();
    m_timer->start(windowShakeFrameInterval);
    advance();
}

bool WindowShake::isRunning() const
{
    return m_timer->isActive();
}

void WindowShake::advance()
{
    if (m_window == nullptr) {
        m_timer->stop();
        return;
    }
    const double progress = double(windowShakeNowMs() - m_startMs) / double(duration.count());
    const int offset = static_cast<int>(std::lround(offsetAt(progress, m_window->width())));
    m_window->move(m_origin.x() + offset, m_window->y());
    if (progress >= 1.0)
        m_timer->stop();
}

} // namespace vantu
