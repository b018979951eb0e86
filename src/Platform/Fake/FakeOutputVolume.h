#pragma once

#include "Platform/OutputVolumeControl.h"

#include <QHash>
#include <mutex>

namespace vantu {

// An in-memory output device for tests: volumes, mute, the default device and a count of writes.
class FakeOutputVolume final : public OutputVolumeControl {
public:
    struct Device {
        bool muted = false;
        QList<float> volumes; // empty: no volume control
    };

    std::optional<QString> defaultOutputDevice() override;
    std::optional<bool> isMuted(const QString& device) override;
    bool setMuted(const QString& device, bool muted) override;
    std::optional<QList<float>> channelVolumes(const QString& device) override;
    bool setChannelVolumes(const QString& device, const QList<float>& volumes) override;

    void setDevice(const QString& name, Device device);
    Device device(const QString& name) const;
    // Absent: no default output device.
    void setDefaultDevice(std::optional<QString> name);
    // Number of successful mute and volume writes so far.
    int writeCount() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, Device> m_devices;
    std::optional<QString> m_default;
    int m_writes = 0;
};

} // namespace vantu
