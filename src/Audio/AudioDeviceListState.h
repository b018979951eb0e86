#pragma once

#include "Audio/AudioDevice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vantu {

// The input-device list of the settings screen, the device chosen there and the name of the system
// default input. The main window keeps one for its lifetime and hands it to each settings screen it
// builds, which fills and changes it, so that list and choice survive a switch of screens. Each
// setter reports a change only when the value differs. GUI thread.
class AudioDeviceListState : public QObject {
    Q_OBJECT
public:
    explicit AudioDeviceListState(QObject* parent = nullptr);

    const QList<AudioDevice>& audioDevices() const { return m_audioDevices; }
    void setAudioDevices(const QList<AudioDevice>& devices);

    // 0 stands for the system default input.
    quint32 selectedDeviceID() const { return m_selectedDeviceID; }
    void setSelectedDeviceID(quint32 deviceID);

    const std::optional<QString>& defaultDeviceName() const { return m_defaultDeviceName; }
    void setDefaultDeviceName(const std::optional<QString>& name);

Q_SIGNALS:
    void audioDevicesChanged();
    void selectedDeviceIDChanged();
    void defaultDeviceNameChanged();

private:
    QList<AudioDevice> m_audioDevices;
    quint32 m_selectedDeviceID = 0;
    std::optional<QString> m_defaultDeviceName;
};

} // namespace vantu
