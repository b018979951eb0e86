#pragma once

#include "Audio/AudioDevice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vantu {

// The input devices offered to the user, the chosen one and the name of the system's default
// input: the state the settings screen keeps and its microphone picker shows and writes. Each
// setter signals only a real change.
class MicrophoneDeviceState : public QObject {
    Q_OBJECT

public:
    explicit MicrophoneDeviceState(QObject* parent = nullptr);
    ~MicrophoneDeviceState() override;

    // The devices to offer, in the order given.
    const QList<AudioDevice>& audioDevices() const { return m_audioDevices; }
    void setAudioDevices(QList<AudioDevice> devices);
    // The chosen device; 0 is the system default.
    quint32 selectedDeviceID() const { return m_selectedDeviceID; }
    void setSelectedDeviceID(quint32 deviceID);
    // The name of the system's default input, when known.
    const std::optional<QString>& defaultDeviceName() const { return m_defaultDeviceName; }
    void setDefaultDeviceName(std::optional<QString> name);

Q_SIGNALS:
    void audioDevicesChanged();
    void selectedDeviceIDChanged(quint32 deviceID);
    void defaultDeviceNameChanged();

private:
    QList<AudioDevice> m_audioDevices;
    quint32 m_selectedDeviceID = 0;
    std::optional<QString> m_defaultDeviceName;
};

} // namespace vantu
