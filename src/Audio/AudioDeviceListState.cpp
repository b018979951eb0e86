#include "Audio/AudioDeviceListState.h"

namespace vantu {

AudioDeviceListState::AudioDeviceListState(QObject* parent) : QObject(parent) {}

void AudioDeviceListState::setAudioDevices(const QList<AudioDevice>& devices)
{
    if (devices == m_audioDevices)
        return;
    m_audioDevices = devices;
    Q_EMIT audioDevicesChanged();
}

void AudioDeviceListState::setSelectedDeviceID(quint32 deviceID)
{
    if (deviceID == m_selectedDeviceID)
        return;
    m_selectedDeviceID = deviceID;
    Q_EMIT selectedDeviceIDChanged();
}

void AudioDeviceListState::setDefaultDeviceName(const std::optional<QString>& name)
{
    if (name == m_defaultDeviceName)
        return;
    m_defaultDeviceName = name;
    Q_EMIT defaultDeviceNameChanged();
}

} // namespace vantu
