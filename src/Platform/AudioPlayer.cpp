#include "Platform/AudioPlayer.h"

#include "Platform/SystemPlatform.h"

namespace vantu {

namespace {
// GUI thread only, like the players.
AudioPlayer::Factory& installedFactory()
{
    static AudioPlayer::Factory factory;
    return factory;
}
} // namespace

AudioPlayer::~AudioPlayer() = default;

std::unique_ptr<AudioPlayer> AudioPlayer::create(QByteArray data)
{
    const std::optional<WAVFile> file = WAVFile::parse(std::move(data));
    if (!file)
        return nullptr;
    if (const Factory& factory = installedFactory())
        return factory(*file);
    return SystemPlatform::makeAudioPlayer(*file);
}

void AudioPlayer::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace vantu
