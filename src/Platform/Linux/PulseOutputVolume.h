#pragma once

#include "Platform/OutputVolumeControl.h"

namespace vantu {

class PulseConnection;

// OutputVolumeControl on PulseAudio: the server's default sink, its per-channel volume
// (pa_volume_t over PA_VOLUME_NORM) and its mute switch. The device identifier is the sink name.
class PulseOutputVolume final : public OutputVolumeControl {
public:
    PulseOutputVolume();

    std::optional<QString> defaultOutputDevice() override;
    std::optional<bool> isMuted(const QString& device) override;
    bool setMuted(const QString& device, bool muted) override;
    std::optional<QList<float>> channelVolumes(const QString& device) override;
    bool setChannelVolumes(const QString& device, const QList<float>& volumes) override;

private:
    struct SinkState;
    std::optional<SinkState> readSink(const QString& device);

    PulseConnection& m_connection;
};

} // namespace vantu
