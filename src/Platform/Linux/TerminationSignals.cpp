#include "Platform/TerminationSignals.h"

#include "Foundation/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

VANTU_LOGGING_CATEGORY(lcSignals, "TerminationSignals")

namespace vantu::TerminationSignals {

namespace {

// [0] is written by the handler, [1] read on the GUI thread.
int signalPipe[2] = {-1, -1};
std::function<void()>* handler = nullptr;

extern "C" void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe; a full pipe already holds a pending request.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

void install(std::function<void()> onTerminate)
{
    if (!handler) {
        handler = new std::function<void()>();
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
            qCWarning(lcSignals) << "No pipe for termination signals: they end the process at once";
            return;
        }
        auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char buffer[16];
            while (::read(signalPipe[1], buffer, sizeof buffer) > 0) {
            }
            qCInfo(lcSignals) << "Termination requested by a signal";
            if (handler && *handler)
                (*handler)();
        });
        struct sigaction action = {};
        action.sa_handler = &onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    *handler = std::move(onTerminate);
}

} // namespace vantu::TerminationSignals
