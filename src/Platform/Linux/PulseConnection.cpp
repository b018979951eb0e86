#include "Platform/Linux/PulseConnection.h"

#include "Foundation/Log.h"

#include <pulse/rtclock.h>

VANTU_LOGGING_CATEGORY(lcPulse, "PulseAudio")

namespace vantu {

PulseConnection& PulseConnection::shared()
{
    // Never destroyed: the loop thread may still run while the process exits.
    static PulseConnection* const connection = new PulseConnection();
    return *connection;
}

PulseConnection::PulseConnection()
{
    m_mainloop = pa_threaded_mainloop_new();
    if (m_mainloop) {
        pa_threaded_mainloop_set_name(m_mainloop, "vantu-pulse");
        if (pa_threaded_mainloop_start(m_mainloop) < 0) {
            qCWarning(lcPulse) << "Could not start the PulseAudio main loop";
            pa_threaded_mainloop_free(m_mainloop);
            m_mainloop = nullptr;
        }
    }
}

bool PulseConnection::inLoopThread() const
{
    return m_mainloop && pa_threaded_mainloop_in_thread(m_mainloop);
}

void PulseConnection::contextStateChanged(pa_context* context, void* userdata)
{
    auto* self = static_cast<PulseConnection*>(userdata);
    const pa_context_state_t state = pa_context_get_state(context);
    if (context == self->m_context) {
        if (state == PA_CONTEXT_READY) {
            for (const auto& listener : self->m_listeners)
                listener(true);
        } else if (!PA_CONTEXT_IS_GOOD(state)) {
            for (const auto& listener : self->m_listeners)
                listener(false);
        }
    }
    self->signal();
}

int PulseConnection::ensureConnected(std::chrono::milliseconds guard)
{
    if (!m_mainloop)
        return PA_ERR_INTERNAL;
    std::lock_guard attempt(m_connectMutex);
    Locker lock(*this);
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return 0;
    if (!m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vantu");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, VANTU_BUNDLE_ID);
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_mainloop), "Vantu", properties);
        pa_proplist_free(properties);
        if (!m_context)
            return PA_ERR_INTERNAL;
        pa_context_set_state_callback(m_context, &PulseConnection::contextStateChanged, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            const int error = pa_context_errno(m_context);
            qCWarning(lcPulse) << "Cannot connect to the PulseAudio server:" << pa_strerror(error);
            return error ? error : PA_ERR_CONNECTIONREFUSED;
        }
    }

    // A server that accepts the connection but never answers must not hang the caller.
    bool timedOut = false;
    struct TimeOut {
        PulseConnection* connection;
        bool* flag;
    } timeOut{this, &timedOut};
    pa_time_event* timer = pa_context_rttime_new(
        m_context, pa_rtclock_now() + pa_usec_t(guard.count()) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
            auto* t = static_cast<TimeOut*>(userdata);
            *t->flag = true;
            t->connection->signal();
        },
        &timeOut);
    pa_context_state_t state = pa_context_get_state(m_context);
    while (PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY && !timedOut) {
        pa_threaded_mainloop_wait(m_mainloop);
        state = pa_context_get_state(m_context);
    }
    if (timer)
        pa_threaded_mainloop_get_api(m_mainloop)->time_free(timer);
    if (state == PA_CONTEXT_READY)
        return 0;
    const int error = timedOut ? PA_ERR_TIMEOUT : pa_context_errno(m_context);
    qCWarning(lcPulse) << "Cannot connect to the PulseAudio server:" << pa_strerror(error);
    return error ? error : PA_ERR_CONNECTIONREFUSED;
}

bool PulseConnection::wait(pa_operation* operation)
{
    if (!operation)
        return false;
    pa_operation_state_t state;
    while ((state = pa_operation_get_state(operation)) == PA_OPERATION_RUNNING) {
        // A failed context cancels its operations; still guard against a context that died
        // without doing so.
        if (!m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
            pa_operation_cancel(operation);
            break;
        }
        pa_threaded_mainloop_wait(m_mainloop);
    }
    state = pa_operation_get_state(operation);
    pa_operation_unref(operation);
    return state == PA_OPERATION_DONE;
}

void PulseConnection::signal()
{
    pa_threaded_mainloop_signal(m_mainloop, 0);
}

void PulseConnection::addStateListener(std::function<void(bool ready)> listener)
{
    Locker lock(*this);
    m_listeners.push_back(std::move(listener));
}

} // namespace vantu
