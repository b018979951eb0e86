#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <unistd.h>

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

qint64 currentThreadID()
{
    return qint64(::gettid());
}

bool isThreadBlocked(qint64 threadID)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(threadID));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (comm) S …": the state follows the last parenthesis (comm may hold spaces or parentheses).
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state == 'S' || state == 'D';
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

bool testServicesRequired()
{
    return hasEnvironment("VANTU_REQUIRE_TEST_SERVICES") && qgetenv("VANTU_REQUIRE_TEST_SERVICES") != "0";
}

} // namespace vantu::test
