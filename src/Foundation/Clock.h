#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <qcorotask.h>

namespace vantu {

// A timer driven by a Clock: the system clock's timers are QTimers, the test clock's fire only when
// a test advances it. Create timers with Clock::createTimer(). Timers belong to the thread that
// created them.
class Timer : public QObject {
    Q_OBJECT
public:
    ~Timer() override = default;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    std::chrono::milliseconds interval() const { return m_interval; }

    // (Re)starts the timer; a running timer restarts from now.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();

protected:
    explicit Timer(QObject* parent) : QObject(parent) {}
    bool m_singleShot = false;
    std::chrono::milliseconds m_interval{0};
};

// The source of "now" and of timers, delays and sleeps. Production code asks Clock::shared();
// tests install a TestClock so that time-outs and delays run without real waiting.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time in the local time zone. Thread-safe.
    virtual QDateTime now() const = 0;
    virtual Timer* createTimer(QObject* parent = nullptr) = 0;
    // Blocks the calling thread for `duration`. Never call it on the GUI thread.
    virtual void sleep(std::chrono::milliseconds duration) = 0;

    // Runs `action` once after `delay` on the context's thread, unless `context` is gone by then.
    void singleShot(std::chrono::milliseconds delay, QObject* context, std::function<void()> action);
    // Resumes the awaiting coroutine after `duration` (on the thread that awaits).
    QCoro::Task<void> delay(std::chrono::milliseconds duration);

    static Clock& shared();
    // Installs the clock that shared() returns; nullptr restores the system clock. Tests only.
    static void setShared(Clock* clock);
};

// The real clock: QDateTime::currentDateTime(), QTimer, std::this_thread::sleep_for.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    Timer* createTimer(QObject* parent = nullptr) override;
    void sleep(std::chrono::milliseconds duration) override;
};

} // namespace vantu
