#include "Audio/AudioDeviceManager.h"

#include "Audio/AudioBreadcrumb.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/AudioHardware.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

VANTU_LOGGING_CATEGORY(lcAudioDevice, "AudioDevice")

namespace vantu {

const QString AudioDeviceManager::devicesDidChangeNotification = QStringLiteral("AudioDeviceManager.devicesDidChange");

namespace {
// The hardware whose changes are followed (the listeners stay for the life of the process).
QPointer<AudioHardware> listenedHardware;
} // namespace

AudioHardware& AudioDeviceManager::hardware()
{
    return AudioHardware::shared();
}

void AudioDeviceManager::startListening()
{
    AudioHardware& source = hardware();
    if (listenedHardware == &source)
        return;
    listenedHardware = &source;
    QObject::connect(&source, &AudioHardware::deviceListChanged, &source, [] { handleDeviceListChange(); });
    QObject::connect(&source, &AudioHardware::defaultInputChanged, &source, [] { handleDefaultInputChange(); });
    source.startMonitoring();
    qCInfo(lcAudioDevice) << "Audio device change listener started";
}

void AudioDeviceManager::handleDeviceListChange()
{
    QStringList entries;
    for (const AudioDevice& device : inputDevices())
        entries.append(QStringLiteral("%1(%2)").arg(device.name).arg(device.id));
    leaveAudioBreadcrumb(QStringLiteral("audio.device"), QStringLiteral("Device list changed"),
                         {{QStringLiteral("devices"), entries.join(QStringLiteral(", "))}});
    postDevicesDidChange();
}

void AudioDeviceManager::handleDefaultInputChange()
{
    const quint32 device = defaultInputDeviceID();
    const QString name = deviceName(device).value_or(QStringLiteral("?"));
    leaveAudioBreadcrumb(QStringLiteral("audio.device"), QStringLiteral("Default input changed: ") + name,
                         {{QStringLiteral("deviceID"), QVariant::fromValue<quint32>(defaultInputDeviceID())}});
    postDevicesDidChange();
}

void AudioDeviceManager::postDevicesDidChange()
{
    QObject* context = QCoreApplication::instance();
    if (!context)
        return;
    QMetaObject::invokeMethod(
        context, [] { NotificationCenter::defaultCenter().post(devicesDidChangeNotification); }, Qt::QueuedConnection);
}

QList<AudioDevice> AudioDeviceManager::inputDevices()
{
    const quint32 defaultID = defaultInputDeviceID();
    QList<AudioDevice> list;
    for (const AudioHardwareDevice& device : hardware().devices()) {
        if (device.hasInput && !device.name.isEmpty())
            list.append(AudioDevice{device.id, device.name, device.id == defaultID});
    }
    return list;
}

quint32 AudioDeviceManager::defaultInputDeviceID()
{
    return hardware().defaultInputDeviceId();
}

std::optional<QString> AudioDeviceManager::deviceName(quint32 deviceID)
{
    const auto device = hardware().device(deviceID);
    if (!device || device->name.isEmpty())
        return std::nullopt;
    return device->name;
}

std::optional<QString> AudioDeviceManager::deviceUID(quint32 deviceID)
{
    const auto device = hardware().device(deviceID);
    if (!device || device->uid.isEmpty())
        return std::nullopt;
    return device->uid;
}

std::optional<quint32> AudioDeviceManager::deviceID(const QString& uid)
{
    for (const AudioHardwareDevice& device : hardware().devices()) {
        if (device.uid == uid)
            return device.id;
    }
    return std::nullopt;
}

bool AudioDeviceManager::isAlive(quint32 deviceID)
{
    return hardware().device(deviceID).has_value();
}

bool AudioDeviceManager::hasInputStreams(quint32 deviceID)
{
    const auto device = hardware().device(deviceID);
    return device && device->hasInput;
}

std::optional<QString> AudioDeviceManager::selectedDeviceUID()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (auto stored = SettingsKeys::selectedAudioDeviceUID.optionalValue(defaults))
        return stored;
    const qint64 legacyID = SettingsKeys::selectedAudioDeviceID.value(defaults);
    if (legacyID < 1 || legacyID > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    const auto uid = deviceUID(quint32(legacyID));
    if (!uid)
        return std::nullopt;
    SettingsKeys::selectedAudioDeviceUID.set(defaults, *uid);
    if (const auto name = deviceName(quint32(legacyID)))
        SettingsKeys::selectedAudioDeviceName.set(defaults, *name);
    SettingsKeys::selectedAudioDeviceID.remove(defaults);
    qCInfo(lcAudioDevice).noquote()
        << QStringLiteral("Migrated device selection from ID %1 to UID %2").arg(legacyID).arg(redacted(*uid));
    return uid;
}

quint32 AudioDeviceManager::effectiveInputDeviceID()
{
    if (const auto uid = selectedDeviceUID()) {
        if (const auto device = deviceID(*uid)) {
            if (isAlive(*device) && hasInputStreams(*device))
                return *device;
        }
    }
    return defaultInputDeviceID();
}

bool AudioDeviceManager::isBluetooth(quint32 deviceID)
{
    // Only what the audio system says of the device's bus or API. A source the sound server makes
    // out of others (remap, echo cancellation, virtual sources) is not Bluetooth, whatever its name.
    const auto device = hardware().device(deviceID);
    return device && device->transport == AudioTransport::bluetooth;
}

QString AudioDeviceManager::deviceKindLabel(quint32 deviceID)
{
    const auto device = hardware().device(deviceID);
    switch (device ? device->transport : AudioTransport::unknown) {
    case AudioTransport::builtIn:
        return QStringLiteral("內建麥克風");
    case AudioTransport::bluetooth:
        return QStringLiteral("藍牙麥克風");
    default:
        // Attached devices, and the sources the sound server makes out of others.
        return QStringLiteral("外部麥克風");
    }
}

void AudioDeviceManager::selectDevice(std::optional<quint32> deviceID)
{
    UserDefaults& defaults = UserDefaults::standard();
    const quint32 previous = effectiveInputDeviceID();
    const QString previousName = deviceName(previous).value_or(QStringLiteral("Unknown"));

    if (!deviceID) {
        SettingsKeys::selectedAudioDeviceUID.remove(defaults);
        SettingsKeys::selectedAudioDeviceID.remove(defaults);
        SettingsKeys::selectedAudioDeviceName.remove(defaults);
        qCInfo(lcAudioDevice) << "Reset to system default audio device";
        leaveAudioBreadcrumb(QStringLiteral("audio.device"),
                             QStringLiteral("Reset to system default (from: ") + previousName + QLatin1Char(')'));
        return;
    }

    const quint32 device = *deviceID;
    const auto uid = deviceUID(device);
    if (!uid) {
        qCWarning(lcAudioDevice).noquote()
            << QStringLiteral("Cannot get UID for device %1, storing ID as fallback").arg(device);
        SettingsKeys::selectedAudioDeviceID.set(defaults, qint64(device));
        // A stale UID would win over the stored identifier and keep the previous device in use.
        SettingsKeys::selectedAudioDeviceUID.remove(defaults);
        SettingsKeys::selectedAudioDeviceName.remove(defaults);
        return;
    }
    SettingsKeys::selectedAudioDeviceUID.set(defaults, *uid);
    SettingsKeys::selectedAudioDeviceID.remove(defaults);
    const auto name = deviceName(device);
    if (name)
        SettingsKeys::selectedAudioDeviceName.set(defaults, *name);
    qCInfo(lcAudioDevice).noquote()
        << QStringLiteral("Selected audio device: %1 (UID: %2)").arg(device).arg(redacted(*uid));
    leaveAudioBreadcrumb(QStringLiteral("audio.device"),
                         QStringLiteral("Device selected: ") + name.value_or(QStringLiteral("?")) +
                             QStringLiteral(" (from: ") + previousName + QLatin1Char(')'),
                         {{QStringLiteral("deviceID"), QVariant::fromValue<quint32>(device)},
                          {QStringLiteral("uid"), *uid},
                          {QStringLiteral("isBluetooth"), isBluetooth(device)}});
}

} // namespace vantu
