#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>

namespace vantu {

// The lock that makes one process per user session the running Vantu: an exclusive flock(2) on a
// file in the private runtime folder (see UrlSchemeHandoff::runtimeFolder()). It is taken before
// anything else starts and held for the life of the process; the kernel releases it when the
// process ends, however it ends, so a crashed instance never leaves it behind. Its descriptor is
// closed on exec: a program that Vantu starts (the browser, the next copy after an update) never
// inherits it.
class InstanceLock {
public:
    enum class Result {
        acquired,
        // Another process holds it.
        held,
        // The lock file cannot be made or locked; errorString() says why.
        failed,
    };

    // "<runtime folder>/instance.lock", or empty when there is no private runtime folder.
    static QString defaultPath();

    explicit InstanceLock(QString path = defaultPath());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const QString& path() const { return m_path; }
    bool isLocked() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }

    // One attempt, without waiting.
    Result tryLock();
    // Attempts until the lock is taken or `limit` has passed (the copy an update replaces is still
    // leaving). `held` when another process still holds it then.
    Result lockWithin(std::chrono::milliseconds limit);
    void unlock();

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace vantu
