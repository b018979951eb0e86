#include "Sync/SyncScheduler.h"

#include "Foundation/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vantu {

std::chrono::milliseconds SyncScheduler::delay(qint64 consecutiveFailures)
{
    // A timer takes at most INT_MAX ms (24.8 days); 3 s doubled 20 times is more than that.
    constexpr double longest = double(std::numeric_limits<int>::max());
    const double wait = 3000.0 * std::pow(2.0, double(std::max<qint64>(consecutiveFailures, 0)));
    return std::chrono::milliseconds(wait >= longest ? std::numeric_limits<int>::max() : qint64(wait));
}

void SyncScheduler::schedule(std::chrono::milliseconds wait, std::function<void(const CancellationToken&)> push)
{
    cancel();
    const CancellationToken cancellation;
    Timer* timer = Clock::shared().createTimer(this);
    timer->setSingleShot(true);
    connect(timer, &Timer::timeout, this, [timer, cancellation, push = std::move(push)] {
        timer->deleteLater();
        if (!cancellation.isCancelled())
            push(cancellation);
    });
    // The job stays pending after its timer fired: its token is what ends the push on the wire.
    m_pending = PendingJob{cancellation, timer};
    timer->start(wait);
}

void SyncScheduler::cancel()
{
    if (!m_pending)
        return;
    PendingJob job = *std::exchange(m_pending, std::nullopt);
    job.cancellation.cancel();
    if (Timer* timer = job.timer) {
        timer->stop();
        // Later: this may run inside the timer's own timeout.
        timer->deleteLater();
    }
}

} // namespace vantu
