#include "Platform/Fake/FakeAudioPlayer.h"

#include "Foundation/Clock.h"

#include <algorithm>

namespace vantu {

FakeAudioPlayer::FakeAudioPlayer(WAVFile file, QObject* parent)
    : AudioPlayer(parent)
    , m_file(std::move(file))
{
}

bool FakeAudioPlayer::play()
{
    ++m_playCount;
    if (m_playing)
        return true;
    m_position = currentTime();
    m_positionTime = Clock::shared().now();
    m_playing = true;
    m_stopped = false;
    return true;
}

void FakeAudioPlayer::pause()
{
    m_position = currentTime();
    m_playing = false;
}

void FakeAudioPlayer::stop()
{
    m_position = currentTime();
    m_playing = false;
    m_stopped = true;
}

double FakeAudioPlayer::currentTime() const
{
    if (!m_playing)
        return m_position;
    const double elapsed = double(m_positionTime.msecsTo(Clock::shared().now())) / 1000.0;
    return std::min(duration(), m_position + elapsed);
}

void FakeAudioPlayer::setCurrentTime(double seconds)
{
    m_position = std::clamp(seconds, 0.0, duration());
    m_positionTime = Clock::shared().now();
}

void FakeAudioPlayer::finishPlaying(bool successfully)
{
    m_playing = false;
    m_position = 0;
    Q_EMIT didFinishPlaying(successfully);
}

} // namespace vantu
