#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace vantu {

// A shared cancellation flag. Copies share one state: the owner keeps one copy and calls cancel(),
// long operations keep another and check it between steps (throwIfCancelled()), and an in-flight
// network reply registers onCancel() to abort itself. Thread-safe.
class CancellationToken {
public:
    using CallbackId = quint64;

    CancellationToken();

    void cancel();
    bool isCancelled() const;
    // Throws CancelledError when cancelled.
    void throwIfCancelled() const;

    // Runs `callback` once, on the thread that cancels; at once (on this thread) when already cancelled.
    // Returns an id for removeCallback(); 0 when it ran at once.
    CallbackId onCancel(std::function<void()> callback) const;
    void removeCallback(CallbackId id) const;

    // A token that is never cancelled unless someone cancels this very object.
    static CancellationToken none() { return {}; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vantu
