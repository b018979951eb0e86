#include "Platform/Fake/FakePermissionProbe.h"

#include <QTimer>
#include <qcorotimer.h>

namespace vantu {

QCoro::Task<bool> FakePermissionProbe::requestMicrophoneAccess()
{
    m_requests << QStringLiteral("microphone");
    // The system answers later, from the event loop, as a real prompt does.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
    m_microphone = m_answer ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    ++m_microphoneAnswers;
    co_return m_answer;
}

} // namespace vantu
