#include "Foundation/JobSet.h"

#include "Foundation/VantuError.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

// ThreadSanitizer cannot see the ordering Qt's thread pool gives (its queue waits on futexes, in a
// Qt not built for it): the hand-over of a job to the pool thread is marked for it here.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define VANTU_TSAN_ACQUIRE(address) __tsan_acquire(address)
#define VANTU_TSAN_RELEASE(address) __tsan_release(address)
#else
#define VANTU_TSAN_ACQUIRE(address) static_cast<void>(address)
#define VANTU_TSAN_RELEASE(address) static_cast<void>(address)
#endif

namespace vantu {
namespace detail {

struct JobSetState {
    QThreadPool* pool = nullptr;
    std::mutex mutex;
    std::condition_variable jobEnded;
    CancellationToken token;
    // Each cancelAndWait() starts a new generation (with a fresh token) and waits only for the jobs of
    // earlier ones, so that jobs another thread starts meanwhile cannot keep it waiting.
    quint64 generation = 0;
    std::map<quint64, int> activeByGeneration;
    // Started on the pool and not yet running: these can still be taken back from the pool's queue.
    std::unordered_set<JobRunnable*> queued;

    void jobDidEnd(quint64 jobGeneration)
    {
        std::lock_guard lock(mutex);
        auto it = activeByGeneration.find(jobGeneration);
        if (--it->second == 0)
            activeByGeneration.erase(it);
        jobEnded.notify_all();
    }
};

namespace {
// The set whose job runs on this thread, to catch a job that would wait for its own set.
thread_local const JobSetState* t_runningSet = nullptr;
} // namespace

std::exception_ptr cancelledError()
{
    return std::make_exception_ptr(CancelledError());
}

JobRunnable::~JobRunnable() = default;

void JobRunnable::run()
{
    VANTU_TSAN_ACQUIRE(this);
    const std::shared_ptr<JobSetState> state = m_state;
    quint64 generation = 0;
    {
        std::lock_guard lock(state->mutex);
        state->queued.erase(this);
        generation = m_generation;
    }
    const JobSetState* outer = std::exchange(t_runningSet, state.get());
    if (m_token.isCancelled())
        abandon();
    else
        execute(m_token);
    t_runningSet = outer;
    state->jobDidEnd(generation);
}

} // namespace detail

JobSet::JobSet(QThreadPool* pool)
    : m_state(std::make_shared<detail::JobSetState>())
{
    m_state->pool = pool ? pool : QThreadPool::globalInstance();
}

JobSet::~JobSet()
{
    cancelAndWait();
}

CancellationToken JobSet::token() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->token;
}

int JobSet::activeCount() const
{
    std::lock_guard lock(m_state->mutex);
    int count = 0;
    for (const auto& [generation, active] : m_state->activeByGeneration)
        count += active;
    return count;
}

void JobSet::start(detail::JobRunnable* job)
{
    job->m_state = m_state;
    std::lock_guard lock(m_state->mutex);
    job->m_token = m_state->token;
    job->m_generation = m_state->generation;
    ++m_state->activeByGeneration[m_state->generation];
    m_state->queued.insert(job);
    // Under the lock: cancelAndWait() takes queued jobs back only while it holds it, and a job leaves
    // `queued` under it before it can end and be deleted.
    VANTU_TSAN_RELEASE(job);
    m_state->pool->start(job);
}

void JobSet::cancelAndWait()
{
    Q_ASSERT_X(detail::t_runningSet != m_state.get(), "JobSet::cancelAndWait",
               "a job cannot wait for the set it runs in");
    CancellationToken cancelled;
    std::vector<detail::JobRunnable*> taken;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_state->mutex);
        cancelled = m_state->token;
        m_state->token = CancellationToken();
        generation = m_state->generation++;
        for (auto* job : m_state->queued) {
            if (m_state->pool->tryTake(job))
                taken.push_back(job);
        }
        for (auto* job : taken)
            m_state->queued.erase(job);
    }
    cancelled.cancel();
    // Taken back from the pool's queue: ours to end and delete.
    for (auto* job : taken) {
        const quint64 jobGeneration = job->m_generation;
        job->abandon();
        delete job;
        m_state->jobDidEnd(jobGeneration);
    }
    std::unique_lock lock(m_state->mutex);
    m_state->jobEnded.wait(lock, [&] {
        return m_state->activeByGeneration.empty() || m_state->activeByGeneration.begin()->first > generation;
    });
}

} // namespace vantu
