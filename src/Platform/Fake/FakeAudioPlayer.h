#pragma once

#include "Platform/AudioPlayer.h"
#include "Platform/WAVFile.h"

#include <QDateTime>

namespace vantu {

// An audio player for tests that plays nothing: its position runs with Foundation's clock while it
// plays (a TestClock moves it only when advanced), and finishPlaying() stands for the end of the
// audio. Install it through AudioPlayer::setFactory.
class FakeAudioPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    explicit FakeAudioPlayer(WAVFile file, QObject* parent = nullptr);

    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override { m_volume = volume; }
    double duration() const override { return m_file.duration(); }
    double currentTime() const override;
    void setCurrentTime(double seconds) override;

    const WAVFile& file() const { return m_file; }
    int playCount() const { return m_playCount; }
    bool isStopped() const { return m_stopped; }
    // The audio has run to its end: stops and reports it as the system's player does.
    void finishPlaying(bool successfully = true);

private:
    WAVFile m_file;
    bool m_playing = false;
    bool m_stopped = false;
    float m_volume = 1.0f;
    int m_playCount = 0;
    // The position when playback last started or moved, and the clock's time then.
    double m_position = 0;
    QDateTime m_positionTime;
};

} // namespace vantu
