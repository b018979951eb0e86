#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vantu {

// Lowers the default output device while the microphone records and restores it afterwards. The
// setting "systemVolumeMode" chooses: "mute" mutes the output unless it already was, "low" halves
// its volume, anything else (or nothing) leaves it alone.
//
// The output is read and written on one serial queue in call order, never on the calling thread.
// A lowering saves the mode it applied and the full per-channel volume; the first restore after it
// puts exactly that back and later restores write nothing.
class SystemVolume {
public:
    enum class Mode { mute, low, off };

    // The mode the setting asks for now.
    static Mode mode();

    // Called on the GUI thread when capture begins.
    static void lowerForRecording();
    // Called on the GUI thread when recording stops and at every reset of the dictation state.
    static void restoreAfterRecording();

    // Waits until the writes queued so far have run. For tests and orderly shutdown.
    static void waitForPendingChanges();

private:
    struct Saved {
        Mode mode = Mode::off;
        bool muted = false;
        std::optional<QList<float>> volumes;
    };

    static void apply(const Saved& saved, const QString& device);
    static void restore(const Saved& saved);
    static std::optional<float> readVolume(const std::optional<QList<float>>& volumes);
    static void setVolume(const QString& device, float value, qsizetype channels);
};

} // namespace vantu
