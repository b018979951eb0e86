#include "Platform/Linux/PulseOutputVolume.h"

#include "Platform/Linux/PulseConnection.h"

#include <algorithm>
#include <cmath>

namespace vantu {

struct PulseOutputVolume::SinkState {
    bool muted = false;
    pa_cvolume volume{};
};

namespace {

struct Completion {
    PulseConnection* connection;
    int success = 0;
};

void completed(pa_context*, int success, void* userdata)
{
    auto* completion = static_cast<Completion*>(userdata);
    completion->success = success;
    completion->connection->signal();
}

} // namespace

PulseOutputVolume::PulseOutputVolume()
    : m_connection(PulseConnection::shared())
{
}

std::optional<QString> PulseOutputVolume::defaultOutputDevice()
{
    if (m_connection.ensureConnected() != 0)
        return std::nullopt;
    PulseConnection::Locker lock(m_connection);
    if (!m_connection.context())
        return std::nullopt;
    struct Answer {
        PulseConnection* connection;
        std::optional<QString> sink;
    } answer{&m_connection, std::nullopt};
    m_connection.wait(pa_context_get_server_info(
        m_connection.context(),
        [](pa_context*, const pa_server_info* info, void* userdata) {
            auto* a = static_cast<Answer*>(userdata);
            if (info && info->default_sink_name && *info->default_sink_name)
                a->sink = QString::fromUtf8(info->default_sink_name);
            a->connection->signal();
        },
        &answer));
    return answer.sink;
}

std::optional<PulseOutputVolume::SinkState> PulseOutputVolume::readSink(const QString& device)
{
    if (device.isEmpty() || m_connection.ensureConnected() != 0)
        return std::nullopt;
    PulseConnection::Locker lock(m_connection);
    if (!m_connection.context())
        return std::nullopt;
    struct Answer {
        PulseConnection* connection;
        std::optional<SinkState> state;
    } answer{&m_connection, std::nullopt};
    const QByteArray name = device.toUtf8();
    m_connection.wait(pa_context_get_sink_info_by_name(
        m_connection.context(), name.constData(),
        [](pa_context*, const pa_sink_info* info, int eol, void* userdata) {
            auto* a = static_cast<Answer*>(userdata);
            if (eol == 0 && info)
                a->state = SinkState{info->mute != 0, info->volume};
            a->connection->signal();
        },
        &answer));
    return answer.state;
}

std::optional<bool> PulseOutputVolume::isMuted(const QString& device)
{
    const auto state = readSink(device);
    if (!state)
        return std::nullopt;
    return state->muted;
}

bool PulseOutputVolume::setMuted(const QString& device, bool muted)
{
    if (device.isEmpty() || m_connection.ensureConnected() != 0)
        return false;
    PulseConnection::Locker lock(m_connection);
    if (!m_connection.context())
        return false;
    Completion completion{&m_connection, 0};
    const QByteArray name = device.toUtf8();
    const bool done = m_connection.wait(
        pa_context_set_sink_mute_by_name(m_connection.context(), name.constData(), muted ? 1 : 0, &completed, &completion));
    return done && completion.success;
}

std::optional<QList<float>> PulseOutputVolume::channelVolumes(const QString& device)
{
    const auto state = readSink(device);
    if (!state || !pa_cvolume_valid(&state->volume))
        return std::nullopt;
    QList<float> volumes;
    for (uint8_t channel = 0; channel < state->volume.channels; ++channel)
        volumes.append(float(double(state->volume.values[channel]) / double(PA_VOLUME_NORM)));
    return volumes;
}

bool PulseOutputVolume::setChannelVolumes(const QString& device, const QList<float>& volumes)
{
    if (device.isEmpty() || volumes.isEmpty() || volumes.size() > PA_CHANNELS_MAX)
        return false;
    if (m_connection.ensureConnected() != 0)
        return false;
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    volume.channels = uint8_t(volumes.size());
    for (qsizetype channel = 0; channel < volumes.size(); ++channel) {
        const double scaled = std::round(std::max(0.0, double(volumes[channel])) * double(PA_VOLUME_NORM));
        volume.values[channel] = pa_volume_t(std::min(scaled, double(PA_VOLUME_MAX)));
    }
    PulseConnection::Locker lock(m_connection);
    if (!m_connection.context())
        return false;
    Completion completion{&m_connection, 0};
    const QByteArray name = device.toUtf8();
    const bool done = m_connection.wait(
        pa_context_set_sink_volume_by_name(m_connection.context(), name.constData(), &volume, &completed, &completion));
    return done && completion.success;
}

} // namespace vantu
