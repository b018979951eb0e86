#include "Audio/SystemVolume.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Log.h"
#include "Foundation/SerialQueue.h"
#include "Foundation/SettingsKeys.h"
#include "Platform/OutputVolumeControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

VANTU_LOGGING_CATEGORY(lcSystemVolume, "SystemVolume")

namespace vantu {

namespace {

// Every read and write of the output and of the state file, in call order.
SerialQueue& volumeQueue()
{
    static SerialQueue queue(QStringLiteral("ai.vantu.system-volume"));
    return queue;
}

// The saved state of the lowering not restored yet ("lowering pending"); only touched on the queue.
std::optional<SystemVolume::Mode> pendingMode;
QString pendingDevice;
bool pendingMuted = false;
std::optional<QList<float>> pendingVolumes;

QString modeName(SystemVolume::Mode mode)
{
    switch (mode) {
    case SystemVolume::Mode::mute:
        return QStringLiteral("mute");
    case SystemVolume::Mode::low:
        return QStringLiteral("low");
    case SystemVolume::Mode::off:
        break;
    }
    return QStringLiteral("off");
}

SystemVolume::Mode modeNamed(const QString& name)
{
    if (name == QLatin1String("mute"))
        return SystemVolume::Mode::mute;
    if (name == QLatin1String("low"))
        return SystemVolume::Mode::low;
    return SystemVolume::Mode::off;
}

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

QString SystemVolume::stateFilePath()
{
    const QString folder = AppInfo::dataDirectory();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("system-volume.json"));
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
        saved.device = *device;
        saved.muted = output.isMuted(*device).value_or(false);
        saved.volumes = output.channelVolumes(*device);
        // Nothing to put back: the output stays as it is, and nothing is kept.
        if ((saved.mode == Mode::mute && saved.muted) || (saved.mode == Mode::low && !readVolume(saved.volumes)))
            return;
        // Kept on disk before the output changes: a crash in between leaves a harmless restore.
        if (!saveState(saved))
            return;
        pendingMode = saved.mode;
        pendingDevice = saved.device;
        pendingMuted = saved.muted;
        pendingVolumes = saved.volumes;
        apply(saved);
    });
}

void SystemVolume::restoreAfterRecording()
{
    volumeQueue().async([] {
        if (!pendingMode)
            return;
        Saved saved{*pendingMode, pendingDevice, pendingMuted, pendingVolumes};
        pendingMode.reset();
        pendingDevice.clear();
        pendingMuted = false;
        pendingVolumes.reset();
        restore(saved);
        removeState();
    });
}

void SystemVolume::restoreLeftoverLowering()
{
    volumeQueue().async([] {
        // A lowering of this run is this run's to restore.
        if (pendingMode)
            return;
        const std::optional<Saved> leftover = loadState();
        if (!leftover)
            return;
        qCInfo(lcSystemVolume).noquote()
            << QStringLiteral("Restoring the output lowered by an earlier run (%1)").arg(modeName(leftover->mode));
        restore(*leftover);
        removeState();
    });
}

void SystemVolume::waitForPendingChanges()
{
    volumeQueue().sync([] {});
}

void SystemVolume::apply(const Saved& saved)
{
    OutputVolumeControl& output = OutputVolumeControl::shared();
    switch (saved.mode) {
    case Mode::mute:
        if (!saved.muted)
            output.setMuted(saved.device, true);
        break;
    case Mode::low:
        if (const auto volume = readVolume(saved.volumes))
            setVolume(saved.device, *volume * 0.5f, saved.volumes->size());
        break;
    case Mode::off:
        break;
    }
}

void SystemVolume::restore(const Saved& saved)
{
    // Onto the device that was lowered; one that is gone by now is left alone.
    OutputVolumeControl& output = OutputVolumeControl::shared();
    switch (saved.mode) {
    case Mode::low:
        if (saved.volumes && !saved.volumes->isEmpty())
            output.setChannelVolumes(saved.device, *saved.volumes);
        break;
    case Mode::mute:
        if (!saved.muted)
            output.setMuted(saved.device, false);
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

bool SystemVolume::saveState(const Saved& saved)
{
    const QString path = stateFilePath();
    QJsonArray volumes;
    for (float volume : saved.volumes.value_or(QList<float>()))
        volumes.append(double(volume));
    const QJsonObject state{{QStringLiteral("mode"), modeName(saved.mode)},
                            {QStringLiteral("device"), saved.device},
                            {QStringLiteral("muted"), saved.muted},
                            {QStringLiteral("volumes"), volumes}};
    QString error = QStringLiteral("no data folder");
    if (!path.isEmpty() && AppInfo::ensurePrivateDirectory(QFileInfo(path).absolutePath())) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QByteArray bytes = QJsonDocument(state).toJson(QJsonDocument::Compact);
            if (file.write(bytes) == bytes.size() && file.commit())
                return true;
        }
        error = file.errorString();
    }
    // Lowering what could not be written down might leave it lowered for good after a crash.
    qCWarning(lcSystemVolume).noquote() << QStringLiteral("Not lowering the output: cannot save its state: %1").arg(error);
    return false;
}

std::optional<SystemVolume::Saved> SystemVolume::loadState()
{
    const QString path = stateFilePath();
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    Saved saved;
    saved.mode = modeNamed(state.value(QStringLiteral("mode")).toString());
    saved.device = state.value(QStringLiteral("device")).toString();
    saved.muted = state.value(QStringLiteral("muted")).toBool();
    QList<float> volumes;
    bool valid = saved.mode != Mode::off && !saved.device.isEmpty();
    for (const QJsonValue& volume : state.value(QStringLiteral("volumes")).toArray()) {
        valid = valid && volume.isDouble() && volume.toDouble() >= 0;
        volumes.append(float(volume.toDouble()));
    }
    if (!valid) {
        qCWarning(lcSystemVolume) << "Ignoring an unreadable saved output state";
        removeState();
        return std::nullopt;
    }
    if (!volumes.isEmpty())
        saved.volumes = volumes;
    return saved;
}

void SystemVolume::removeState()
{
    const QString path = stateFilePath();
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace vantu
