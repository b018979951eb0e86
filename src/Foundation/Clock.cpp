#include "Foundation/Clock.h"

#include <QTimer>
#include <qcorosignal.h>

#include <atomic>
#include <memory>
#include <thread>

namespace vantu {

namespace {

class SystemTimer final : public Timer {
public:
    explicit SystemTimer(QObject* parent)
        : Timer(parent)
        , m_timer(this)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }

    void start(std::chrono::milliseconds interval) override
    {
        m_interval = interval;
        m_timer.setSingleShot(m_singleShot);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

SystemClock& systemClock()
{
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*> g_shared{nullptr};

} // namespace

void Clock::singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> action)
{
    Timer* timer = createTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &Timer::timeout, timer, [timer, action = std::move(action)] {
        timer->deleteLater();
        action();
    });
    timer->start(delay);
}

QCoro::Task<void> Clock::delay(std::chrono::milliseconds duration)
{
    std::unique_ptr<Timer> timer(createTimer());
    timer->setSingleShot(true);
    timer->start(duration);
    co_await qCoro(timer.get(), &Timer::timeout);
}

Clock& Clock::shared()
{
    if (Clock* clock = g_shared.load(std::memory_order_acquire))
        return *clock;
    return systemClock();
}

void Clock::setShared(Clock* clock)
{
    g_shared.store(clock, std::memory_order_release);
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

Timer* SystemClock::createTimer(QObject* parent)
{
    return new SystemTimer(parent);
}

void SystemClock::sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

} // namespace vantu
