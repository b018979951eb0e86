#include "Platform/ProcessExit.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace vantu::ProcessExit {

namespace {

bool exists(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

bool waitFor(qint64 pid, std::chrono::milliseconds limit)
{
    if (pid <= 1 || pid > 4'194'304)
        return false;
    const auto target = static_cast<pid_t>(pid);
    // A pidfd becomes readable when the process ends: no polling of the process table.
    const long fd = ::syscall(SYS_pidfd_open, target, 0);
    if (fd >= 0) {
        pollfd entry{static_cast<int>(fd), POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&entry, 1, static_cast<int>(limit.count()));
        } while (ready < 0 && errno == EINTR);
        ::close(static_cast<int>(fd));
        return ready > 0;
    }
    if (errno == ESRCH)
        return true;
    // Kernels without pidfd_open: look every 50 ms.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (exists(target)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace vantu::ProcessExit
