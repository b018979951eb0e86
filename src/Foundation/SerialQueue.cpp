#include "Foundation/SerialQueue.h"

namespace vantu {

SerialQueue::SerialQueue(QString label)
    : m_label(std::move(label))
{
    m_thread = std::thread([this] { run(); });
    std::unique_lock lock(m_mutex);
    m_condition.wait(lock, [this] { return m_threadId != std::thread::id(); });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_condition.notify_all();
    if (m_thread.joinable()) {
        if (isCurrent())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void SerialQueue::async(std::function<void()> work)
{
    enqueue(std::move(work));
}

void SerialQueue::async(QObject* owner, std::function<void()> work)
{
    enqueue([owner = QPointer<QObject>(owner), work = std::move(work)] {
        if (owner)
            work();
    });
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_threadId;
}

void SerialQueue::enqueue(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(work));
    }
    m_condition.notify_one();
}

void SerialQueue::run()
{
    {
        std::lock_guard lock(m_mutex);
        m_threadId = std::this_thread::get_id();
    }
    m_condition.notify_all();
    for (;;) {
        std::function<void()> item;
        {
            std::unique_lock lock(m_mutex);
            m_condition.wait(lock, [this] { return m_stopping || !m_items.empty(); });
            if (m_items.empty())
                return;
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        item();
    }
}

} // namespace vantu
