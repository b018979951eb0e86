#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace vantu {

// One worker thread that runs work items in the order they were queued.
// async() queues and returns; sync() queues and waits for the result (run inline when called from
// the queue's own thread). Items tied to an owner are dropped when the owner is gone by the time
// they would run. The destructor runs what is queued, then joins the thread.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& label() const { return m_label; }

    void async(std::function<void()> work);
    // Dropped when `owner` is destroyed before the item runs. Do not destroy `owner` on another
    // thread while an item of it runs.
    void async(QObject* owner, std::function<void()> work);
    // Dropped when `owner` has expired before the item runs (the item holds it while running).
    template <typename T>
    void async(std::weak_ptr<T> owner, std::function<void(T&)> work) {
        async([owner = std::move(owner), work = std::move(work)] {
            if (auto strong = owner.lock())
                work(*strong);
        });
    }

    template <typename F>
    auto sync(F&& work) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (isCurrent())
            return work();
        std::packaged_task<R()> task(std::forward<F>(work));
        auto future = task.get_future();
        enqueue([&task] { task(); });
        return future.get();
    }

    // True on the queue's worker thread.
    bool isCurrent() const;

private:
    void enqueue(std::function<void()> work);
    void run();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<std::function<void()>> m_items;
    bool m_stopping = false;
    std::thread m_thread;
    std::thread::id m_threadId;
};

} // namespace vantu
