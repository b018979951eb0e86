#pragma once

#include "Foundation/Clock.h"

#include <QList>
#include <condition_variable>
#include <mutex>

namespace vantu {

// A clock that moves only when a test advances it. Due timers fire in order of their due time
// (each sees now() equal to its due time), repeating timers fire once per period, and threads
// blocked in sleep() wake once the clock passes their deadline.
class TestClock final : public Clock {
public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    ~TestClock() override;

    QDateTime now() const override;
    Timer* createTimer(QObject* parent = nullptr) override;
    void sleep(std::chrono::milliseconds duration) override;

    // Moves time forward, firing due timers on the calling thread (the GUI thread in tests).
    // Posted events (queued slots, coroutine resumptions) are processed after each firing.
    void advance(std::chrono::milliseconds duration);
    // Sets the time without firing anything (for dates far away).
    void setNow(const QDateTime& now);

    // Number of threads blocked in sleep() now.
    int sleepingThreads() const;
    // Waits (really, up to `guard`) until at least `count` threads sleep. For tests of workers.
    bool waitForSleepers(int count, std::chrono::milliseconds guard = std::chrono::seconds(10)) const;
    // Number of timers currently scheduled.
    int activeTimerCount() const;

private:
    class TestTimer;
    friend class TestTimer;

    void schedule(TestTimer* timer);
    void unschedule(TestTimer* timer);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_sleepers;
    qint64 m_nowMs;  // milliseconds since the epoch, UTC
    int m_sleeping = 0;
    QList<TestTimer*> m_timers;
    quint64 m_sequence = 0;
};

} // namespace vantu
