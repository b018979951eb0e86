#pragma once

#include "Foundation/TestClock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

namespace vantu::test {

// Processes events until `condition` holds or `guard` (real time) has passed. Returns the last
// value of the condition. Use it for real components; never as a pass condition on timing.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds guard = std::chrono::seconds(20));

// The kernel's id of the calling thread, for isThreadBlocked().
qint64 currentThreadID();
// True while the thread of this process sleeps in the kernel (on a lock, a condition, a future, a
// read). Lets a test act once another thread waits, instead of sleeping and hoping it does.
bool isThreadBlocked(qint64 threadID);

// Installs a TestClock as Clock::shared() for the lifetime of this object.
class ScopedTestClock {
public:
    explicit ScopedTestClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    ~ScopedTestClock();
    TestClock& clock() { return *m_clock; }
    TestClock* operator->() { return m_clock.get(); }

private:
    std::unique_ptr<TestClock> m_clock;
};

// Absolute path of a file under tests/Data (fixtures checked into the repository).
QString testDataPath(const QString& relative);

// True when the environment variable is set and non-empty. Tests that need a service started by
// scripts/test-services check its variable (DISPLAY, PULSE_SERVER, DBUS_SESSION_BUS_ADDRESS …) and
// leave with VANTU_SKIP_WITHOUT_SERVICE when it is missing.
bool hasEnvironment(const char* name);

// True when VANTU_REQUIRE_TEST_SERVICES is set (CI): a missing service is a failure there.
bool testServicesRequired();

// A process id no real process can have (Linux pids stop at 4194304), for fake applications and
// windows: a fake must never be mistaken for the test process itself.
constexpr qint64 fakeProcessID(qint64 index)
{
    return 4'194'304 + 1 + index;
}

} // namespace vantu::test

// Leaves a test that needs a service scripts/test-services did not provide: a skip on a
// developer's machine, a failure where the services are required (VANTU_REQUIRE_TEST_SERVICES=1).
#define VANTU_SKIP_WITHOUT_SERVICE(message)                                                         \
    do {                                                                                            \
        if (::vantu::test::testServicesRequired()) {                                                \
            FAIL() << (message) << " (required: VANTU_REQUIRE_TEST_SERVICES is set)";               \
        } else {                                                                                    \
            GTEST_SKIP() << (message);                                                              \
        }                                                                                           \
    } while (false)

// Readable GoogleTest output for Qt strings.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QByteArray& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}
