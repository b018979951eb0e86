#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vantu {

// Volume and mute of the system's default output device. Volumes are per channel, 1.0 being the
// device's nominal (100 %) level. Every call waits for the audio system: call it off the GUI thread.
// Safe from any thread.
class OutputVolumeControl {
public:
    virtual ~OutputVolumeControl();

    // The default output device's identifier; absent when it cannot be read.
    virtual std::optional<QString> defaultOutputDevice() = 0;
    // Absent when it cannot be read.
    virtual std::optional<bool> isMuted(const QString& device) = 0;
    virtual bool setMuted(const QString& device, bool muted) = 0;
    // One value per channel; absent (or empty) when the device has no volume control.
    virtual std::optional<QList<float>> channelVolumes(const QString& device) = 0;
    // One value per channel, as many as channelVolumes() returned.
    virtual bool setChannelVolumes(const QString& device, const QList<float>& volumes) = 0;

    // The process-wide control: the system's unless a test installed another.
    static OutputVolumeControl& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(OutputVolumeControl* control);
};

} // namespace vantu
