#pragma once

#include "Platform/AudioHardware.h"

#include <memory>

namespace vantu {

// AudioHardware on PulseAudio. Devices are the server's sources: id = source index + 1 (index 0
// is a valid source, and 0 means "no device"), uid = the source name, name = its description;
// monitors of sinks are listed without input. A subscription to source and server events keeps
// the table current; the default input is the server's default source unless that is a monitor.
class PulseAudioHardware final : public AudioHardware {
    Q_OBJECT
public:
    PulseAudioHardware();
    ~PulseAudioHardware() override;

    void startMonitoring() override;
    QList<AudioHardwareDevice> devices() const override;
    quint32 defaultInputDeviceId() const override;
    std::unique_ptr<AudioInputStream> createInputStream() override;

    struct Table;

private:
    std::shared_ptr<Table> m_table;
};

} // namespace vantu
