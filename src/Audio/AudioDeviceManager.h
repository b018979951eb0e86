#pragma once

#include "Audio/AudioDevice.h"

#include <QList>
#include <QString>
#include <optional>

namespace vantu {

class AudioHardware;

// The input devices of the machine and the user's choice among them: lists the devices, tells
// which one to record from (the chosen device while it is connected and usable, else the system
// default input), stores the choice and classifies devices. Turns the audio system's changes into
// the notification "AudioDeviceManager.devicesDidChange", posted on the GUI thread.
//
// Stateless functions over AudioHardware::shared() and the user defaults. Lookups answer from the
// hardware's device table and never wait on the audio system. Call them on the GUI thread.
class AudioDeviceManager {
public:
    static const QString devicesDidChangeNotification; // "AudioDeviceManager.devicesDidChange"

    // Starts following device-list and default-input changes; once per process (per installed
    // hardware in tests).
    static void startListening();

    // Every device with input and a name, in the system's order.
    static QList<AudioDevice> inputDevices();
    // The system default input; 0 when there is none.
    static quint32 defaultInputDeviceID();
    static std::optional<QString> deviceName(quint32 deviceID);
    // The device's persistent identifier.
    static std::optional<QString> deviceUID(quint32 deviceID);
    // The first device whose UID equals `uid` exactly.
    static std::optional<quint32> deviceID(const QString& uid);
    // A device is alive while it is connected.
    static bool isAlive(quint32 deviceID);
    static bool hasInputStreams(quint32 deviceID);
    // The stored choice, migrating the legacy numeric key to the UID key.
    static std::optional<QString> selectedDeviceUID();
    // The device to record from: the chosen one when connected, alive and with input, else the
    // system default input (0 when none).
    static quint32 effectiveInputDeviceID();
    // True only for a device on the Bluetooth transport (the audio system's bus or API says so).
    static bool isBluetooth(quint32 deviceID);
    // "內建麥克風", "藍牙麥克風" or "外部麥克風", by transport; a source made by the sound server out
    // of others is "外部麥克風".
    static QString deviceKindLabel(quint32 deviceID);
    // Stores the user's choice; absent means the system default input. Only stores it.
    static void selectDevice(std::optional<quint32> deviceID);

private:
    static AudioHardware& hardware();
    static void handleDeviceListChange();
    static void handleDefaultInputChange();
    static void postDevicesDidChange();
};

} // namespace vantu
