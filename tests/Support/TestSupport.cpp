#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace vantu::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds guard)
{
    QDeadlineTimer deadline(guard);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

ScopedTestClock::ScopedTestClock(QDateTime start)
    : m_clock(std::make_unique<TestClock>(std::move(start)))
{
    Clock::setShared(m_clock.get());
}

ScopedTestClock::~ScopedTestClock()
{
    Clock::setShared(nullptr);
}

QString testDataPath(const QString& relative)
{
    return QStringLiteral(VANTU_TEST_DATA_DIR "/") + relative;
}

bool hasEnvironment(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

} // namespace vantu::test
