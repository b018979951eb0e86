#include "Foundation/TestClock.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace vantu {

namespace {
// Clocks still alive: a timer may outlive its clock (a fired single shot awaiting deleteLater).
std::mutex liveClocksMutex;
QList<const TestClock*> liveClocks;

bool isLive(const TestClock* clock)
{
    std::lock_guard lock(liveClocksMutex);
    return liveClocks.contains(clock);
}
} // namespace

class TestClock::TestTimer final : public Timer {
public:
    TestTimer(TestClock* clock, QObject* parent)
        : Timer(parent)
        , m_clock(clock)
    {
    }
    ~TestTimer() override
    {
        if (m_clock && isLive(m_clock))
            m_clock->unschedule(this);
    }

    void start(std::chrono::milliseconds interval) override
    {
        m_interval = interval;
        if (!attached())
            return;  // its clock is gone: a timer that never fires
        {
            std::lock_guard lock(m_clock->m_mutex);
            m_due = m_clock->m_nowMs + std::max<qint64>(interval.count(), 0);
            m_order = ++m_clock->m_sequence;
        }
        m_clock->schedule(this);
    }
    void stop() override
    {
        if (attached())
            m_clock->unschedule(this);
    }
    bool isActive() const override
    {
        if (!attached())
            return false;
        std::lock_guard lock(m_clock->m_mutex);
        return m_clock->m_timers.contains(const_cast<TestTimer*>(this));
    }

    void fire() { Q_EMIT timeout(); }
    bool attached() const { return m_clock && isLive(m_clock); }

    TestClock* m_clock;
    qint64 m_due = 0;
    quint64 m_order = 0;
};

TestClock::TestClock(QDateTime start)
    : m_nowMs(start.toMSecsSinceEpoch())
{
    std::lock_guard lock(liveClocksMutex);
    liveClocks.append(this);
}

TestClock::~TestClock()
{
    {
        std::lock_guard lock(liveClocksMutex);
        liveClocks.removeAll(this);
    }
    std::lock_guard lock(m_mutex);
    for (TestTimer* timer : std::as_const(m_timers))
        timer->m_clock = nullptr;
    m_timers.clear();
}

QDateTime TestClock::now() const
{
    std::lock_guard lock(m_mutex);
    return QDateTime::fromMSecsSinceEpoch(m_nowMs);
}

Timer* TestClock::createTimer(QObject* parent)
{
    return new TestTimer(this, parent);
}

void TestClock::sleep(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_mutex);
    const qint64 deadline = m_nowMs + duration.count();
    ++m_sleeping;
    m_sleepers.notify_all();
    m_sleepers.wait(lock, [&] { return m_nowMs >= deadline; });
    --m_sleeping;
}

void TestClock::schedule(TestTimer* timer)
{
    std::lock_guard lock(m_mutex);
    if (!m_timers.contains(timer))
        m_timers.append(timer);
}

void TestClock::unschedule(TestTimer* timer)
{
    std::lock_guard lock(m_mutex);
    m_timers.removeAll(timer);
}

void TestClock::advance(std::chrono::milliseconds duration)
{
    qint64 target;
    {
        std::lock_guard lock(m_mutex);
        target = m_nowMs + duration.count();
    }
    for (;;) {
        QPointer<TestTimer> next;
        {
            std::lock_guard lock(m_mutex);
            TestTimer* earliest = nullptr;
            for (TestTimer* timer : std::as_const(m_timers)) {
                if (timer->m_due > target)
                    continue;
                if (!earliest || timer->m_due < earliest->m_due
                    || (timer->m_due == earliest->m_due && timer->m_order < earliest->m_order))
                    earliest = timer;
            }
            if (!earliest) {
                m_nowMs = target;
                break;
            }
            m_nowMs = std::max(m_nowMs, earliest->m_due);
            if (earliest->isSingleShot()) {
                m_timers.removeAll(earliest);
            } else {
                // A zero interval would fire forever; treat it as one millisecond.
                earliest->m_due += std::max<qint64>(earliest->interval().count(), 1);
                earliest->m_order = ++m_sequence;
            }
            next = earliest;
        }
        m_sleepers.notify_all();
        if (next)
            next->fire();
        QCoreApplication::sendPostedEvents();
    }
    m_sleepers.notify_all();
    QCoreApplication::sendPostedEvents();
}

void TestClock::setNow(const QDateTime& now)
{
    {
        std::lock_guard lock(m_mutex);
        const qint64 shift = now.toMSecsSinceEpoch() - m_nowMs;
        m_nowMs = now.toMSecsSinceEpoch();
        for (TestTimer* timer : std::as_const(m_timers))
            timer->m_due += shift;
    }
    m_sleepers.notify_all();
}

int TestClock::sleepingThreads() const
{
    std::lock_guard lock(m_mutex);
    return m_sleeping;
}

bool TestClock::waitForSleepers(int count, std::chrono::milliseconds guard) const
{
    std::unique_lock lock(m_mutex);
    return m_sleepers.wait_for(lock, guard, [&] { return m_sleeping >= count; });
}

int TestClock::activeTimerCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_timers.size());
}

} // namespace vantu
