#include "Platform/AudioHardware.h"

#include "Platform/SystemPlatform.h"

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
    return SystemPlatform::audioHardware();
}

void AudioHardware::setShared(AudioHardware* hardware)
{
    installedHardware.store(hardware);
}

} // namespace vantu
