#pragma once

#include "Platform/AudioInputStream.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace vantu {

// How a device is attached, as far as the audio system tells.
enum class AudioTransport {
    unknown,    // nothing known
    builtIn,    // part of the machine
    bluetooth,  // a Bluetooth device
    aggregate,  // a virtual device made by the audio system out of others
    external,   // any other attached device (USB, PCI …)
};

// One capture-side device of the audio system.
struct AudioHardwareDevice {
    quint32 id = 0;       // never 0 for a real device; stable while the device stays connected
    QString uid;          // persistent identifier that survives reconnects and restarts
    QString name;         // the name shown to the user
    bool hasInput = false; // a real input (false for a monitor of an output)
    AudioTransport transport = AudioTransport::unknown;

    friend bool operator==(const AudioHardwareDevice&, const AudioHardwareDevice&) = default;
};

// The machine's audio input devices. The device table is kept current in the background, so that
// devices(), defaultInputDeviceId() and device() answer at once from any thread without waiting on
// the audio system. The signals arrive on the GUI thread.
class AudioHardware : public QObject {
    Q_OBJECT
public:
    ~AudioHardware() override;

    // Starts following the audio system (devices and default input) and loads the first table,
    // waiting briefly for it. Idempotent.
    virtual void startMonitoring() = 0;

    // Every capture-side device, inputs and monitors alike, in the audio system's order.
    virtual QList<AudioHardwareDevice> devices() const = 0;
    // The system's default input device; 0 when there is none (or it is not a real input).
    virtual quint32 defaultInputDeviceId() const = 0;
    // The device with this id while it is connected.
    std::optional<AudioHardwareDevice> device(quint32 id) const;
    // A new, unopened capture stream.
    virtual std::unique_ptr<AudioInputStream> createInputStream() = 0;

    // The process-wide audio hardware: the system's unless a test installed another.
    static AudioHardware& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(AudioHardware* hardware);

Q_SIGNALS:
    // The set of devices (or a device's name) changed.
    void deviceListChanged();
    // The default input device changed.
    void defaultInputChanged();

protected:
    explicit AudioHardware(QObject* parent = nullptr);
};

} // namespace vantu
