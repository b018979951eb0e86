#include "Platform/Fake/FakeCrashReporter.h"

#include "Foundation/Clock.h"

namespace vantu {

void FakeCrashReporter::start(const Options& options)
{
    QMutexLocker lock(&m_mutex);
    if (m_startCount++ == 0)
        m_options = options;
    m_calls.append(QStringLiteral("start"));
}

void FakeCrashReporter::addBreadcrumb(const Breadcrumb& breadcrumb)
{
    Breadcrumb stored = breadcrumb;
    if (!stored.timestamp.isValid())
        stored.timestamp = Clock::shared().now();
    QMutexLocker lock(&m_mutex);
    m_breadcrumbs.append(stored);
    m_calls.append(QStringLiteral("breadcrumb %1 %2").arg(breadcrumb.category, breadcrumb.message));
}

void FakeCrashReporter::setUser(const std::optional<User>& user)
{
    QMutexLocker lock(&m_mutex);
    m_user = user;
    m_userChanges.append(user);
    if (user)
        m_calls.append(QStringLiteral("setUser %1").arg(user->email.value_or(QString())));
    else
        m_calls.append(QStringLiteral("clearUser"));
}

void FakeCrashReporter::capture(const CapturedError& error)
{
    QMutexLocker lock(&m_mutex);
    m_errors.append(error);
    m_calls.append(QStringLiteral("capture %1 %2").arg(error.type, error.contextName));
}

int FakeCrashReporter::startCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_startCount;
}

std::optional<CrashReporter::Options> FakeCrashReporter::startOptions() const
{
    QMutexLocker lock(&m_mutex);
    return m_options;
}

QList<CrashReporter::Breadcrumb> FakeCrashReporter::breadcrumbs() const
{
    QMutexLocker lock(&m_mutex);
    return m_breadcrumbs;
}

QList<CrashReporter::Breadcrumb> FakeCrashReporter::breadcrumbs(const QString& category) const
{
    QMutexLocker lock(&m_mutex);
    QList<Breadcrumb> matching;
    for (const Breadcrumb& breadcrumb : m_breadcrumbs) {
        if (breadcrumb.category == category)
            matching.append(breadcrumb);
    }
    return matching;
}

std::optional<CrashReporter::User> FakeCrashReporter::user() const
{
    QMutexLocker lock(&m_mutex);
    return m_user;
}

QList<std::optional<CrashReporter::User>> FakeCrashReporter::userChanges() const
{
    QMutexLocker lock(&m_mutex);
    return m_userChanges;
}

QList<CrashReporter::CapturedError> FakeCrashReporter::capturedErrors() const
{
    QMutexLocker lock(&m_mutex);
    return m_errors;
}

QStringList FakeCrashReporter::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakeCrashReporter::clear()
{
    QMutexLocker lock(&m_mutex);
    m_startCount = 0;
    m_options.reset();
    m_breadcrumbs.clear();
    m_user.reset();
    m_userChanges.clear();
    m_errors.clear();
    m_calls.clear();
}

} // namespace vantu
