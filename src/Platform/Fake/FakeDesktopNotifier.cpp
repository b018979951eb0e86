#include "Platform/Fake/FakeDesktopNotifier.h"

namespace vantu {

void FakeDesktopNotifier::post(const Request& request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
}

QList<DesktopNotifier::Request> FakeDesktopNotifier::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void FakeDesktopNotifier::clear()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

} // namespace vantu
