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
// A lowering saves the mode it applied, the device it lowered and the full per-channel volume; the
// first restore after it puts exactly that back onto that device (not onto whatever is the default
// by then) and later restores write nothing.
//
// The saved state of a lowering not restored yet is also kept in "system-volume.json" in the data
// folder, written before the output is changed and removed once it is restored, so that a run that
// ends during a recording (a crash) leaves nothing lowered after the next start.
class SystemVolume {
public:
    enum class Mode { mute, low, off };

    // The mode the setting asks for now.
    static Mode mode();

    // Called on the GUI thread when capture begins.
    static void lowerForRecording();
    // Called on the GUI thread when recording stops and at every reset of the dictation state.
    static void restoreAfterRecording();
    // Called once at start-up: restores a lowering that an earlier run left behind.
    static void restoreLeftoverLowering();

    // Waits until the writes queued so far have run. For tests and orderly shutdown.
    static void waitForPendingChanges();

    // "<data folder>/system-volume.json", or empty when there is no data folder.
    static QString stateFilePath();

private:
    struct Saved {
        Mode mode = Mode::off;
        QString device;
        bool muted = false;
        std::optional<QList<float>> volumes;
    };

    static void apply(const Saved& saved);
    static void restore(const Saved& saved);
    static std::optional<float> readVolume(const std::optional<QList<float>>& volumes);
    static void setVolume(const QString& device, float value, qsizetype channels);
    static bool saveState(const Saved& saved);
    static std::optional<Saved> loadState();
    static void removeState();
};

} // namespace vantu
