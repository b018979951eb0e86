#include "Audio/SystemVolume.h"

#include "Foundation/SerialQueue.h"
#include "Foundation/SettingsKeys.h"
#include "Platform/OutputVolumeControl.h"

namespace vantu {

namespace {

// Every read and write of the output, in call order.
SerialQueue& volumeQueue()
{
    static SerialQueue queue(QStringLiteral("ai.vantu.system-volume"));
    return queue;
}

// The saved state of the lowering not restored yet ("lowering pending"); only touched on the queue.
std::optional<SystemVolume::Mode> pendingMode;
bool pendingMuted = false;
std::optional<QList<float>> pendingVolumes;

} // namespace

SystemVolume::Mode SystemVolume::mode()
{
    const QString value = SettingsKeys::systemVolumeMode.value();
    if (value == QLatin1String("mute"))
        return Mode::mute;
    if (value == QLatin1String("low"))
        return Mode::low;
    return Mode::off;
}

void SystemVolume::lowerForRecording()
{
    const Mode current = mode();
    if (current == Mode::off)
        return;
    volumeQueue().async([current] {
        // Still lowered by an earlier recording: saving now would save the lowered state.
        if (pendingMode)
            return;
        OutputVolumeControl& output = OutputVolumeControl::shared();
        const auto device = output.defaultOutputDevice();
        if (!device)
            return;
        Saved saved;
        saved.mode = current;
        saved.muted = output.isMuted(*device).value_or(false);
        saved.volumes = output.channelVolumes(*device);
        pendingMode = saved.mode;
        pendingMuted = saved.muted;
        pendingVolumes = saved.volumes;
        apply(saved, *device);
    });
}

void SystemVolume::restoreAfterRecording()
{
    volumeQueue().async([] {
        if (!pendingMode)
            return;
        Saved saved{*pendingMode, pendingMuted, pendingVolumes};
        pendingMode.reset();
        pendingMuted = false;
        pendingVolumes.reset();
        restore(saved);
    });
}

void SystemVolume::waitForPendingChanges()
{
    volumeQueue().sync([] {});
}

void SystemVolume::apply(const Saved& saved, const QString& device)
{
    OutputVolumeControl& output = OutputVolumeControl::shared();
    switch (saved.mode) {
    case Mode::mute:
        if (!saved.muted)
            output.setMuted(device, true);
        break;
    case Mode::low:
        if (const auto volume = readVolume(saved.volumes))
            setVolume(device, *volume * 0.5f, saved.volumes->size());
        break;
    case Mode::off:
        break;
    }
}

void SystemVolume::restore(const Saved& saved)
{
    OutputVolumeControl& output = OutputVolumeControl::shared();
    // The current default output, which may differ from the one lowered.
    const auto device = output.defaultOutputDevice();
    if (!device)
        return;
    switch (saved.mode) {
    case Mode::low:
        if (saved.volumes && !saved.volumes->isEmpty())
            output.setChannelVolumes(*device, *saved.volumes);
        break;
    case Mode::mute:
        if (!saved.muted)
            output.setMuted(*device, false);
        break;
    case Mode::off:
        break;
    }
}

std::optional<float> SystemVolume::readVolume(const std::optional<QList<float>>& volumes)
{
    if (!volumes || volumes->isEmpty())
        return std::nullopt;
    return volumes->first();
}

void SystemVolume::setVolume(const QString& device, float value, qsizetype channels)
{
    OutputVolumeControl::shared().setChannelVolumes(device, QList<float>(channels, value));
}

} // namespace vantu
