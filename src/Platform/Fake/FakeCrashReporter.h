#pragma once

#include "Platform/CrashReporter.h"

#include <QList>
#include <QMutex>
#include <QStringList>

namespace vantu {

// A CrashReporter for tests: keeps everything it is given, in memory, for the test to read back.
// Install it with CrashReporter::setShared(&fake) (and setShared(nullptr) at the end).
class FakeCrashReporter final : public CrashReporter {
public:
    void start(const Options& options) override;
    void addBreadcrumb(const Breadcrumb& breadcrumb) override;
    void setUser(const std::optional<User>& user) override;
    void capture(const CapturedError& error) override;
    using CrashReporter::addBreadcrumb;

    // How often start() was called, and the options of the first call.
    int startCount() const;
    std::optional<Options> startOptions() const;
    // Every breadcrumb, oldest first (not bounded, unlike the real ring).
    QList<Breadcrumb> breadcrumbs() const;
    // Breadcrumbs of one category, oldest first.
    QList<Breadcrumb> breadcrumbs(const QString& category) const;
    std::optional<User> user() const;
    // Every setUser() call, in order (std::nullopt for a clear).
    QList<std::optional<User>> userChanges() const;
    QList<CapturedError> capturedErrors() const;
    // Every call as a line: "start", "breadcrumb <category> <message>", "setUser <email>",
    // "clearUser", "capture <type> <context name>".
    QStringList calls() const;
    void clear();

private:
    mutable QMutex m_mutex;
    int m_startCount = 0;
    std::optional<Options> m_options;
    QList<Breadcrumb> m_breadcrumbs;
    std::optional<User> m_user;
    QList<std::optional<User>> m_userChanges;
    QList<CapturedError> m_errors;
    QStringList m_calls;
};

} // namespace vantu
