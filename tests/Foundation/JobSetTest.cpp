#include "Foundation/JobSet.h"
#include "Foundation/VantuError.h"
#include "Support/Gate.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"

#include <QThread>
#include <QThreadPool>
#include <qcorofuture.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vantu;
using vantu::test::Gate;

namespace {

// Blocks the calling job until its token is cancelled.
void waitForCancel(const CancellationToken& token)
{
    // Shared: the cancelling thread may still be inside open() when wait() returns.
    auto cancelled = std::make_shared<Gate>();
    token.onCancel([cancelled] { cancelled->open(); });
    cancelled->wait();
}

} // namespace

TEST(JobSet, RunsWorkOnThePoolAndHandsBackItsResult)
{
    JobSet jobs;
    QThread* ranOn = nullptr;
    QFuture<int> value = jobs.run([&](const CancellationToken& token) {
        ranOn = QThread::currentThread();
        EXPECT_FALSE(token.isCancelled());
        return 42;
    });
    EXPECT_EQ(value.result(), 42);
    EXPECT_NE(ranOn, QThread::currentThread());

    std::atomic<bool> ran = false;
    QFuture<void> done = jobs.run([&](const CancellationToken&) { ran = true; });
    done.waitForFinished();
    EXPECT_TRUE(ran);

    // A move-only result, as a store fetch might hand back.
    QFuture<std::unique_ptr<QString>> owned
        = jobs.run([](const CancellationToken&) { return std::make_unique<QString>(QStringLiteral("row")); });
    owned.waitForFinished();
    EXPECT_EQ(*owned.takeResult(), QStringLiteral("row"));
}

TEST(JobSet, AnExceptionReachesWhoeverReadsTheFuture)
{
    JobSet jobs;
    QFuture<int> failing = jobs.run([](const CancellationToken&) -> int { throw std::runtime_error("disk full"); });
    EXPECT_THROW(failing.result(), std::runtime_error);

    QFuture<void> cancelled = jobs.run([](const CancellationToken&) { throw CancelledError(); });
    EXPECT_THROW(cancelled.waitForFinished(), CancelledError);

    // Awaited from a coroutine on the GUI thread, as view models do.
    auto awaited = [&]() -> QCoro::Task<int> {
        co_return co_await jobs.run([](const CancellationToken&) -> int { throw VantuError(QStringLiteral("bad")); });
    };
    EXPECT_EQ(test::errorOf<VantuError>(test::failure(awaited())).description(), QStringLiteral("bad"));
}

TEST(JobSet, CancelAndWaitStopsRunningJobsAndReturnsOnlyOnceTheyEnded)
{
    JobSet jobs;
    Gate started;
    std::atomic<bool> ended = false;
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> capture = sentinel;
    QFuture<void> job = jobs.run([&, sentinel = std::move(sentinel)](const CancellationToken& token) {
        started.open();
        waitForCancel(token);
        ended = true;
        token.throwIfCancelled();
    });
    started.wait();
    const CancellationToken before = jobs.token();
    jobs.cancelAndWait();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(job.isFinished());
    EXPECT_THROW(job.waitForFinished(), CancelledError);
    // What the work captured is gone too: it may have held the store.
    EXPECT_TRUE(capture.expired());
    EXPECT_EQ(jobs.activeCount(), 0);

    // The set goes on with a fresh token.
    EXPECT_TRUE(before.isCancelled());
    EXPECT_FALSE(jobs.token().isCancelled());
    EXPECT_EQ(jobs.run([](const CancellationToken& token) { return token.isCancelled(); }).result(), false);
}

TEST(JobSet, DestroyingTheSetCancelsAndWaitsAndNeverStartsQueuedJobs)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    Gate started;
    std::atomic<bool> firstEnded = false;
    std::atomic<bool> queuedRan = false;
    QFuture<void> first;
    QFuture<int> queued;
    {
        JobSet jobs(&pool);
        first = jobs.run([&](const CancellationToken& token) {
            started.open();
            waitForCancel(token);
            firstEnded = true;
        });
        queued = jobs.run([&](const CancellationToken&) {
            queuedRan = true;
            return 1;
        });
        started.wait();
        EXPECT_EQ(jobs.activeCount(), 2);
    }
    EXPECT_TRUE(firstEnded);
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(queued.isFinished());
    EXPECT_FALSE(queuedRan);
    EXPECT_THROW(queued.result(), CancelledError);
}

TEST(JobSet, CancelAndWaitLeavesOtherSetsAlone)
{
    JobSet busy;
    JobSet idle;
    Gate started;
    QFuture<void> other = busy.run([&](const CancellationToken& token) {
        started.open();
        waitForCancel(token);
    });
    started.wait();
    idle.cancelAndWait();
    EXPECT_FALSE(other.isFinished());
    EXPECT_FALSE(busy.token().isCancelled());
    busy.cancelAndWait();
    EXPECT_TRUE(other.isFinished());
}

TEST(JobSet, ManyThreadsStartJobsWhileOthersFinishAndTheSetIsCancelled)
{
    JobSet jobs;
    std::atomic<int> runs = 0;
    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::mutex mutex;
    std::vector<QFuture<int>> futures;
    std::vector<std::thread> starters;
    std::atomic<int> startersDone = 0;
    for (int t = 0; t < threads; ++t) {
        starters.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                auto future = jobs.run([&runs](const CancellationToken&) {
                    ++runs;
                    return 1;
                });
                std::lock_guard lock(mutex);
                futures.push_back(future);
            }
            ++startersDone;
        });
    }
    // Cancelling meanwhile drops queued jobs and never waits for jobs started after it.
    int cancels = 0;
    while (startersDone < threads) {
        jobs.cancelAndWait();
        ++cancels;
    }
    for (auto& starter : starters)
        starter.join();
    int delivered = 0;
    int cancelled = 0;
    for (auto& future : futures) {
        try {
            delivered += future.result();
        } catch (const CancelledError&) {
            ++cancelled;
        }
    }
    EXPECT_GE(cancels, 1);
    EXPECT_EQ(delivered + cancelled, threads * perThread);
    EXPECT_EQ(runs, delivered);
    EXPECT_TRUE(test::waitUntil([&] { return jobs.activeCount() == 0; }));
}
