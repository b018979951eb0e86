#include "Platform/DesktopQueue.h"

namespace vantu {

DesktopQueue& DesktopQueue::shared()
{
    static DesktopQueue* const queue = new DesktopQueue();
    return *queue;
}

DesktopQueue::DesktopQueue() = default;

void DesktopQueue::waitUntilIdle()
{
    if (m_queue.isCurrent())
        return;
    m_queue.sync([] {});
}

} // namespace vantu
