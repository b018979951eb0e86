#pragma once

#include "Foundation/CancellationToken.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>

namespace vantu {

class Timer;

// The wait before a debounced push, with its back-off: at most one pending job, waiting on the
// application clock (so tests move time instead of sleeping). A new schedule() or cancel() ends the
// pending job: in its wait it never runs, and once it has started the push, the job's token ends
// that push on the wire. GUI thread only.
class SyncScheduler : public QObject {
    Q_OBJECT
public:
    // Pushes that may fail in a row before the manager waits for the next mark.
    static constexpr qint64 maximumRetries = 5;
    // The quiet period before a push: 3 s, doubled after each failure in a row; never longer than
    // the longest wait a timer takes.
    static std::chrono::milliseconds delay(qint64 consecutiveFailures);

    explicit SyncScheduler(QObject* parent = nullptr) : QObject(parent) {}
    ~SyncScheduler() override { cancel(); }

    // Ends the pending job, then runs `push` with the new job's token once `wait` has passed.
    void schedule(std::chrono::milliseconds wait, std::function<void(const CancellationToken&)> push);
    // Ends the pending job, in its wait or in its push.
    void cancel();
    bool hasPendingJob() const { return m_pending.has_value(); }

private:
    struct PendingJob {
        CancellationToken cancellation;
        QPointer<Timer> timer;
    };
    std::optional<PendingJob> m_pending;
};

} // namespace vantu
