#include "Service/DeviceFacts.h"

#include "Audio/AudioDeviceManager.h"
#include "Foundation/NotificationCenter.h"
#include "Platform/SystemInfo.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace vantu {
namespace {

const QString kUnknown = QStringLiteral("Unknown");

struct MicState {
    QMutex lock;
    QString currentMicName;
    bool hasName = false;
    bool isObserving = false;
    // The effective input device of the audio-device manager: the user's choice when it is
    // connected, else the system's default input.
    DeviceFacts::MicrophoneNameSource source = DeviceFacts::audioDeviceManagerSource();
};

MicState& micState()
{
    static MicState instance;
    return instance;
}

QString factOrUnknown(const std::optional<QString>& value)
{
    if (!value)
        return kUnknown;
    const QString clean = DeviceFacts::withoutControlCharacters(*value).trimmed();
    return clean.isEmpty() ? kUnknown : clean;
}

QString computeMicName(const DeviceFacts::MicrophoneNameSource& source)
{
    if (!source)
        return kUnknown;
    return factOrUnknown(source());
}

} // namespace

QString DeviceFacts::withoutControlCharacters(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            continue;
        result.append(c);
    }
    return result;
}

QString DeviceFacts::osVersionString()
{
    static const QString value = [] {
        const auto version = SystemInfo::osVersion();
        if (!version)
            return kUnknown;
        return QStringLiteral("%1.%2.%3").arg(version->major).arg(version->minor).arg(version->patch);
    }();
    return value;
}

QString DeviceFacts::hardwareModel()
{
    static const QString value = factOrUnknown(SystemInfo::hardwareModel());
    return value;
}

QString DeviceFacts::cpuBrand()
{
    static const QString value = factOrUnknown(SystemInfo::cpuBrand());
    return value;
}

qint64 DeviceFacts::physicalMemoryGB()
{
    static const qint64 value = qint64(SystemInfo::physicalMemoryBytes() >> 30);
    return value;
}

QString DeviceFacts::currentMicName()
{
    MicState& s = micState();
    QMutexLocker lock(&s.lock);
    if (!s.hasName) {
        // The first computation may run under the lock; it happens exactly once.
        s.currentMicName = computeMicName(s.source);
        s.hasName = true;
    }
    return s.currentMicName;
}

void DeviceFacts::refreshCurrentMicName()
{
    MicState& s = micState();
    MicrophoneNameSource source;
    {
        QMutexLocker lock(&s.lock);
        source = s.source;
    }
    QString name = computeMicName(source);
    QMutexLocker lock(&s.lock);
    s.currentMicName = std::move(name);
    s.hasName = true;
}

void DeviceFacts::startObservingMicChanges()
{
    MicState& s = micState();
    {
        QMutexLocker lock(&s.lock);
        if (s.isObserving)
            return;
        s.isObserving = true;
    }
    NotificationCenter::defaultCenter().addObserver(AudioDeviceManager::devicesDidChangeNotification,
                                                    QCoreApplication::instance(),
                                                    [](const Notification&) { refreshCurrentMicName(); });
}

DeviceFacts::MicrophoneNameSource DeviceFacts::audioDeviceManagerSource()
{
    return [] { return AudioDeviceManager::deviceName(AudioDeviceManager::effectiveInputDeviceID()); };
}

void DeviceFacts::setMicrophoneNameSource(MicrophoneNameSource source)
{
    MicState& s = micState();
    QMutexLocker lock(&s.lock);
    s.source = std::move(source);
}

} // namespace vantu
