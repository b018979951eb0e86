#include "Platform/Linux/PulseInputStream.h"

#include "Foundation/Log.h"
#include "Platform/Linux/PulseConnection.h"

VANTU_LOGGING_CATEGORY(lcPulseInput, "PulseAudio")

namespace vantu {

namespace {
constexpr pa_usec_t fragmentDuration = 10 * PA_USEC_PER_MSEC;
}

PulseInputStream::PulseInputStream()
    : m_connection(PulseConnection::shared())
{
}

PulseInputStream::~PulseInputStream()
{
    close();
}

void PulseInputStream::streamStateChanged(pa_stream*, void* userdata)
{
    static_cast<PulseInputStream*>(userdata)->m_connection.signal();
}

void PulseInputStream::streamReadable(pa_stream* stream, size_t, void* userdata)
{
    auto* self = static_cast<PulseInputStream*>(userdata);
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // A hole (no data with a length) is skipped.
        if (data && self->m_handler)
            self->m_handler(static_cast<const float*>(data), qsizetype(bytes / sizeof(float)));
        pa_stream_drop(stream);
    }
}

std::optional<AudioInputStream::Failure> PulseInputStream::open(quint32 deviceId, ReadHandler handler,
                                                                double& nativeSampleRate)
{
    close();
    if (const int error = m_connection.ensureConnected())
        return Failure{Stage::connect, error};

    PulseConnection::Locker lock(m_connection);
    pa_context* context = m_connection.context();
    if (!context || pa_context_get_state(context) != PA_CONTEXT_READY)
        return Failure{Stage::connect, PA_ERR_CONNECTIONTERMINATED};
    if (deviceId == 0)
        return Failure{Stage::device, PA_ERR_NOENTITY};

    struct Source {
        PulseConnection* connection;
        bool found = false;
        QByteArray name;
        pa_sample_spec spec{};
    } source{&m_connection, false, {}, {}};
    const bool queried = m_connection.wait(pa_context_get_source_info_by_index(
        context, deviceId - 1,
        [](pa_context*, const pa_source_info* info, int eol, void* userdata) {
            auto* s = static_cast<Source*>(userdata);
            if (eol == 0 && info) {
                s->found = true;
                s->name = QByteArray(info->name);
                s->spec = info->sample_spec;
            }
            s->connection->signal();
        },
        &source));
    if (!source.found) {
        const int error = queried ? PA_ERR_NOENTITY : pa_context_errno(context);
        return Failure{Stage::device, error ? error : PA_ERR_NOENTITY};
    }
    if (source.spec.rate == 0 || source.spec.rate > PA_RATE_MAX)
        return Failure{Stage::format, PA_ERR_INVALID};

    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, source.spec.rate, 1};
    pa_channel_map map;
    pa_channel_map_init_mono(&map);
    m_stream = pa_stream_new(context, "Vantu microphone", &spec, &map);
    if (!m_stream)
        return Failure{Stage::stream, pa_context_errno(context)};
    m_handler = std::move(handler);
    pa_stream_set_state_callback(m_stream, &PulseInputStream::streamStateChanged, this);
    pa_stream_set_read_callback(m_stream, &PulseInputStream::streamReadable, this);

    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(-1);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(pa_usec_to_bytes(fragmentDuration, &spec));
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, source.name.constData(), &attributes, flags) < 0) {
        const int error = pa_context_errno(context);
        releaseLocked();
        return Failure{Stage::initialize, error ? error : PA_ERR_UNKNOWN};
    }
    pa_stream_state_t state;
    while ((state = pa_stream_get_state(m_stream)) == PA_STREAM_CREATING)
        pa_threaded_mainloop_wait(m_connection.mainloop());
    if (state != PA_STREAM_READY) {
        const int error = pa_context_errno(context);
        releaseLocked();
        return Failure{Stage::initialize, error ? error : PA_ERR_UNKNOWN};
    }
    nativeSampleRate = double(source.spec.rate);
    return std::nullopt;
}

std::optional<AudioInputStream::Failure> PulseInputStream::start()
{
    PulseConnection::Locker lock(m_connection);
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return Failure{Stage::start, PA_ERR_BADSTATE};
    struct Result {
        PulseConnection* connection;
        int success = 0;
    } result{&m_connection, 0};
    const bool done = m_connection.wait(pa_stream_cork(
        m_stream, 0,
        [](pa_stream*, int success, void* userdata) {
            auto* r = static_cast<Result*>(userdata);
            r->success = success;
            r->connection->signal();
        },
        &result));
    if (!done || !result.success) {
        const int error = m_connection.context() ? pa_context_errno(m_connection.context()) : 0;
        return Failure{Stage::start, error ? error : PA_ERR_UNKNOWN};
    }
    return std::nullopt;
}

void PulseInputStream::close()
{
    if (!m_connection.mainloop())
        return;
    PulseConnection::Locker lock(m_connection);
    releaseLocked();
}

void PulseInputStream::releaseLocked()
{
    if (m_stream) {
        pa_stream_set_read_callback(m_stream, nullptr, nullptr);
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        if (pa_stream_get_state(m_stream) == PA_STREAM_READY || pa_stream_get_state(m_stream) == PA_STREAM_CREATING)
            pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    m_handler = nullptr;
}

QString PulseInputStream::statusText(int status) const
{
    const char* text = pa_strerror(status);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace vantu
