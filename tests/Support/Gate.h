#pragma once

#include <condition_variable>
#include <mutex>

namespace vantu::test {

// A one-shot flag that one thread opens and others wait for, without sleeping: a worker held at a
// known point, a test that waits until the worker got there.
class Gate {
public:
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }
    bool isOpen()
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace vantu::test
