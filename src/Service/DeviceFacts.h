#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace vantu {

// Facts about this machine sent with every request to the service ("X-OS-Version",
// "X-Device-Model", "X-Chip-Brand", "X-Mic-Name"). All but the microphone name are read once per
// process; the microphone name follows "AudioDeviceManager.devicesDidChange" once
// startObservingMicChanges() has run. Every getter is thread-safe. Facts that cannot be read are
// "Unknown".
class DeviceFacts {
public:
    DeviceFacts() = delete;

    // major.minor.patch in decimal, always three numbers ("12.8" gives "12.8.0").
    static QString osVersionString();
    static QString hardwareModel();
    static QString cpuBrand();
    // Physical memory in whole gibibytes, rounded down.
    static qint64 physicalMemoryGB();

    // The name of the effective input device, "Unknown" without one. Control characters are removed
    // (the name travels in an HTTP header); other characters are kept and sent as UTF-8.
    static QString currentMicName();
    // Recomputes the microphone name and stores it.
    static void refreshCurrentMicName();
    // Refreshes the name on every "AudioDeviceManager.devicesDidChange", installed once (later calls
    // do nothing). Call on the GUI thread.
    static void startObservingMicChanges();

    // Where the microphone name comes from: the name of the effective input device, none without
    // one. By default the audio-device manager's effective input device; tests install their own.
    // With nullptr the name is "Unknown".
    using MicrophoneNameSource = std::function<std::optional<QString>()>;
    static void setMicrophoneNameSource(MicrophoneNameSource source);
    // The default source: the audio-device manager's effective input device (the user's choice
    // when it is connected, else the system's default input).
    static MicrophoneNameSource audioDeviceManagerSource();

    // `text` without control characters (C0, DEL, C1) and line or paragraph separators.
    static QString withoutControlCharacters(const QString& text);
};

} // namespace vantu
