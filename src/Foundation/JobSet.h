#pragma once

#include "Foundation/CancellationToken.h"

#include <QFuture>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace vantu {

class JobSet;

namespace detail {
struct JobSetState;

// The bookkeeping every job of a JobSet shares; the typed part (the work and its promise) is JobOf.
class JobRunnable : public QRunnable {
public:
    ~JobRunnable() override;
    void run() final;

protected:
    // Runs the work on the pool thread, reports its result or exception and finishes the future,
    // then destroys the work (and what it captured) before the set counts the job as ended.
    virtual void execute(const CancellationToken& token) = 0;
    // The job was cancelled before it started: the work never runs; the future ends in CancelledError.
    virtual void abandon() = 0;

private:
    friend class vantu::JobSet;
    friend struct JobSetState;
    std::shared_ptr<JobSetState> m_state;
    CancellationToken m_token;
    quint64 m_generation = 0;
};

// CancelledError, for the future of a job that never started.
std::exception_ptr cancelledError();

template <typename Work, typename R>
class JobOf final : public JobRunnable {
public:
    template <typename W>
    explicit JobOf(W&& work)
        : m_work(std::in_place, std::forward<W>(work))
    {
        m_promise.start();
    }

    QFuture<R> future() { return m_promise.future(); }

protected:
    void execute(const CancellationToken& token) override
    {
        try {
            if constexpr (std::is_void_v<R>) {
                std::invoke(*m_work, token);
            } else {
                m_promise.addResult(std::invoke(*m_work, token));
            }
        } catch (...) {
            m_promise.setException(std::current_exception());
        }
        m_work.reset();
        m_promise.finish();
    }

    void abandon() override
    {
        m_work.reset();
        m_promise.setException(cancelledError());
        m_promise.finish();
    }

private:
    std::optional<Work> m_work;
    QPromise<R> m_promise;
};
} // namespace detail

// Background jobs with an owner. A view model, the store or a service keeps a JobSet as a member;
// every job it starts on the thread pool goes through run(), and destroying the set cancels the
// jobs and waits for them, so no job outlives what it works on. Declare the set after (below) the
// members its jobs use, so that it is destroyed first; an owner that must stop its jobs earlier
// (the application before it closes the store) calls cancelAndWait().
//
// A job receives the set's CancellationToken and checks it between steps. A job that has not
// started when the set is cancelled never runs: its future ends in CancelledError. The work (with
// what it captured) is destroyed on the pool thread before the set counts the job as ended.
//
// A job must not wait for the thread that cancels the set (a blocking queued call to the GUI
// thread, for instance): cancelAndWait() would never return. Hand results back through the
// future (co_await it, or QFuture::then with a context object).
//
// run(), token() and cancelAndWait() may be called from any thread while jobs finish, though not
// cancelAndWait() from a job of the same set.
class JobSet {
public:
    // `pool` must outlive the set; nullptr is the global pool.
    explicit JobSet(QThreadPool* pool = nullptr);
    ~JobSet();
    JobSet(const JobSet&) = delete;
    JobSet& operator=(const JobSet&) = delete;

    // Runs `work(const CancellationToken&)` on the pool; the future carries its result or its
    // exception, as QtConcurrent::run's does.
    template <typename Work>
    auto run(Work&& work)
    {
        using Stored = std::decay_t<Work>;
        using R = std::invoke_result_t<Stored&, const CancellationToken&>;
        auto* job = new detail::JobOf<Stored, R>(std::forward<Work>(work));
        QFuture<R> future = job->future();
        start(job);
        return future;
    }

    // The token the jobs started from now on receive.
    CancellationToken token() const;

    // Cancels the token of every job started so far, drops the jobs not yet started, and returns
    // when every job has ended. Later jobs receive a fresh token.
    void cancelAndWait();

    // Jobs started and not yet ended (queued ones included).
    int activeCount() const;

private:
    void start(detail::JobRunnable* job);

    std::shared_ptr<detail::JobSetState> m_state;
};

} // namespace vantu
