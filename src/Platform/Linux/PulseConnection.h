#pragma once

#include <pulse/pulseaudio.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace vantu {

// The process's one connection to the PulseAudio server (or PipeWire's pulse server): a threaded
// main loop and a context, shared by the device table, the capture streams and the volume control.
// The server is found the standard way (PULSE_SERVER, else $XDG_RUNTIME_DIR/pulse/native); it is
// never spawned. A connection that failed is made again by the next ensureConnected().
//
// Every use of context() and of objects made from it needs the main-loop lock (Locker). Callbacks
// from the server run on the main loop's thread with the lock held.
class PulseConnection {
public:
    static PulseConnection& shared();

    // Connects when not connected and waits up to `guard` for the context to become ready. Call it
    // without holding the lock. Returns 0 when ready, else a PulseAudio error code.
    int ensureConnected(std::chrono::milliseconds guard = std::chrono::seconds(5));

    pa_threaded_mainloop* mainloop() const { return m_mainloop; }
    // The current context (may be null or failed); under the lock.
    pa_context* context() const { return m_context; }
    // True on the main loop's own thread.
    bool inLoopThread() const;

    // Waits (lock held, not on the loop thread) until the operation is done, then releases it.
    // False when the operation was cancelled (for example the connection failed) or is null.
    bool wait(pa_operation* operation);
    // Wakes every wait(); used by completion callbacks.
    void signal();

    // Called on the loop thread, lock held, when a context becomes ready (true) or fails (false).
    void addStateListener(std::function<void(bool ready)> listener);

    class Locker {
    public:
        explicit Locker(PulseConnection& connection) : m_connection(connection) { pa_threaded_mainloop_lock(m_connection.m_mainloop); }
        ~Locker() { pa_threaded_mainloop_unlock(m_connection.m_mainloop); }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        PulseConnection& m_connection;
    };

private:
    PulseConnection();
    static void contextStateChanged(pa_context* context, void* userdata);

    pa_threaded_mainloop* m_mainloop = nullptr;
    pa_context* m_context = nullptr;
    std::mutex m_connectMutex; // one connection attempt at a time
    std::vector<std::function<void(bool)>> m_listeners; // under the main-loop lock
};

} // namespace vantu
