#pragma once

#include "Platform/CrashReporter.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <memory>

namespace vantu {

struct CrashSignalState;

// Reports kept on disk, one JSON file each, in the report folder ($XDG_DATA_HOME/<bundle id>/crash/
// unless given): "crash-<ms>-<pid>.json" written by the fatal-signal handler, "error-<ms>-<pid>-<n>.json"
// for each captured error, and "session.json" (the current session, "running" until it ends).
//
// The signal handler (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS; on an alternate
// stack for the thread that started reporting) only copies text that was formatted beforehand —
// release, session, user and the breadcrumb ring — into a file with open/write/close, then hands
// the signal to the handler that was there before. It takes no lock and allocates nothing.
class LinuxCrashReporter final : public CrashReporter {
public:
    // `reportDirectory` empty: $XDG_DATA_HOME/<bundle id>/crash, resolved at start().
    explicit LinuxCrashReporter(QString reportDirectory = {});
    ~LinuxCrashReporter() override;

    void start(const Options& options) override;
    void addBreadcrumb(const Breadcrumb& breadcrumb) override;
    void setUser(const std::optional<User>& user) override;
    void capture(const CapturedError& error) override;
    using CrashReporter::addBreadcrumb;

    bool isStarted() const;
    QString reportDirectory() const;
    QString sessionId() const;
    // True when start() found the previous session still marked as running (it crashed or was killed).
    bool previousSessionEndedAbnormally() const;
    // Marks the session as ended normally; also runs at process exit.
    void endSession();

    // The breadcrumbs as they go into reports, oldest first.
    QList<QJsonObject> breadcrumbs() const;

    // Longest formatted breadcrumb; longer ones lose their data, then the end of their message.
    static constexpr int maximumBreadcrumbBytes = 1024;

private:
    void updateHeaderLocked();
    QJsonObject headerLocked() const;

    mutable QMutex m_mutex;
    std::unique_ptr<CrashSignalState> m_state;
    QString m_directory;
    Options m_options;
    bool m_started = false;
    bool m_previousSessionAbnormal = false;
    bool m_sessionEnded = false;
    QString m_sessionId;
    QString m_sessionStarted;
    std::optional<User> m_user;
    QList<QJsonObject> m_breadcrumbs;
    int m_capturedErrors = 0;
};

} // namespace vantu
