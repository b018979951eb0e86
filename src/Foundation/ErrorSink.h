#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace vantu {

// Where errors that no caller can handle end up: the exceptions of tasks nobody awaits (see
// runDetached). Foundation only declares the sink; the application fills it at start-up (the
// crash reporter captures what it is given). Without a handler an error is only logged by whoever
// reports it. Safe from any thread.
class ErrorSink {
public:
    // `origin` names what failed ("RecordingOrchestrator.processing").
    using Handler = std::function<void(const std::exception& error, const QString& origin)>;

    // Installs the handler (an empty one removes it).
    static void setHandler(Handler handler);
    // Hands `error` to the handler, when there is one. A handler that throws is logged, never
    // propagated: reporting an error must not raise another.
    static void report(const std::exception& error, const QString& origin);

    ErrorSink() = delete;
};

} // namespace vantu
