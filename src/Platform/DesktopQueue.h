#pragma once

#include "Foundation/SerialQueue.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace vantu {

// The one thread on which the desktop is asked about other applications: the workspace (the
// active window, the window list) and the accessibility trees. AT-SPI is not thread-safe and each
// of its calls can wait on an application that does not answer, so these questions never run on
// the GUI thread and never run two at a time. Callers await the future of run() with QCoro; the
// result (or the exception the work threw) arrives on the awaiting thread's event loop.
class DesktopQueue {
public:
    // The process's desktop queue, created on first use. It is never destroyed: a question still
    // waiting on an application at exit must not hold up the exit.
    static DesktopQueue& shared();

    DesktopQueue();
    DesktopQueue(const DesktopQueue&) = delete;
    DesktopQueue& operator=(const DesktopQueue&) = delete;

    // Queues `work` and returns its future at once.
    template <typename F>
    auto run(F work) -> QFuture<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        m_queue.async([promise, work = std::move(work)]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    work();
                else
                    promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // True on the queue's thread.
    bool isCurrent() const { return m_queue.isCurrent(); }
    // Blocks until everything queued before this call has run. Tests and benchmarks only.
    void waitUntilIdle();

private:
    SerialQueue m_queue{QStringLiteral("ai.vantu.desktop")};
};

} // namespace vantu
