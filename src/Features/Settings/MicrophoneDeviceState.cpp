#include "Features/Settings/MicrophoneDeviceState.h"

namespace vantu {

MicrophoneDeviceState::MicrophoneDeviceState(QObject* parent)
    : QObject(parent)
{
}

MicrophoneDeviceState::~MicrophoneDeviceState() = default;

void MicrophoneDeviceState::setAudioDevices(QList<AudioDevice> devices)
{
    if (devices == m_audioDevices)
        return;
    m_audioDevices = std::move(devices);
    Q_EMIT audioDevicesChanged();
}

void MicrophoneDeviceState::setSelectedDeviceID(quint32 deviceID)
{
    if (deviceID == m_selectedDeviceID)
        return;
    m_selectedDeviceID = deviceID;
    Q_EMIT selectedDeviceIDChanged(deviceID);
}

void MicrophoneDeviceState::setDefaultDeviceName(std::optional<QString> name)
{
    if (name == m_defaultDeviceName)
        return;
    m_defaultDeviceName = std::move(name);
    Q_EMIT defaultDeviceNameChanged();
}

} // namespace vantu
