#pragma once

#include "Foundation/TestClock.h"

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

// True when the environment variable is set and non-empty; otherwise calls GTEST_SKIP-friendly
// code paths in the caller. Tests that need a service started by scripts/test-services check its
// variable (DISPLAY, PULSE_SERVER, DBUS_SESSION_BUS_ADDRESS …) and skip with a clear message.
bool hasEnvironment(const char* name);

} // namespace vantu::test

// Readable GoogleTest output for Qt strings.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QByteArray& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}
