#include "Platform/InstanceLock.h"

#include "Platform/UrlSchemeHandoff.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vantu {

QString InstanceLock::defaultPath()
{
    const QString folder = UrlSchemeHandoff::runtimeFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/instance.lock");
}

InstanceLock::InstanceLock(QString path)
    : m_path(std::move(path))
{
}

InstanceLock::~InstanceLock()
{
    unlock();
}

InstanceLock::Result InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return Result::acquired;
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("there is no private runtime folder for the instance lock");
        return Result::failed;
    }
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return Result::failed;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::held;
        m_error = QStringLiteral("cannot lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
        return Result::failed;
    }
    m_fd = fd;
    m_error.clear();
    return Result::acquired;
}

InstanceLock::Result InstanceLock::lockWithin(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const Result result = tryLock();
        if (result != Result::held || std::chrono::steady_clock::now() >= deadline)
            return result;
        // flock(2) has no time-out: look again shortly. Only the update restart waits here, before
        // any window exists.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

void InstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    // Closing the only descriptor of the open file releases the lock.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace vantu
