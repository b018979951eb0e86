#include "Platform/AudioHardware.h"

#include "Platform/Linux/PulseAudioHardware.h"

#include <QCoreApplication>
#include <atomic>

namespace vantu {

namespace {
std::atomic<AudioHardware*> installedHardware{nullptr};
}

AudioHardware::AudioHardware(QObject* parent)
    : QObject(parent)
{
}

AudioHardware::~AudioHardware() = default;

std::optional<AudioHardwareDevice> AudioHardware::device(quint32 id) const
{
    if (id == 0)
        return std::nullopt;
    for (const AudioHardwareDevice& candidate : devices()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

AudioHardware& AudioHardware::shared()
{
    if (AudioHardware* installed = installedHardware.load())
        return *installed;
    // Lives for the rest of the process (the audio system's thread may still call into it at exit).
    static PulseAudioHardware* const system = [] {
        auto* hardware = new PulseAudioHardware();
        if (QCoreApplication::instance())
            hardware->moveToThread(QCoreApplication::instance()->thread());
        return hardware;
    }();
    return *system;
}

void AudioHardware::setShared(AudioHardware* hardware)
{
    installedHardware.store(hardware);
}

} // namespace vantu
