#pragma once

#include "Platform/AudioPlayer.h"
#include "Platform/WAVFile.h"

#include <QDateTime>
#include <QPointer>

class QAudioSink;

namespace vantu {

class Timer;

// The audio player of the Linux desktop: Qt Multimedia's QAudioSink on the default output (the
// PulseAudio server, or PipeWire's pulse server), pulling the file's frames from memory. A pause
// suspends (corks) the stream, so the sound stops at once; a new position restarts the stream
// there, so that what the server had buffered from the old position is not heard.
//
// After the last frame the sink reads silence, so the stream never runs dry: while playing, the
// played position (the sink's processed time) is watched, and the end is reported once it has
// reached the duration, that is once the server has played the last frame too.
class AudioSinkPlayer final : public AudioPlayer {
    Q_OBJECT
public:
    // The server's buffer: short enough for prompt seeks, long enough not to run dry under load.
    static constexpr double bufferDuration = 0.2;

    explicit AudioSinkPlayer(WAVFile file, QObject* parent = nullptr);
    ~AudioSinkPlayer() override;

    bool play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override;
    double duration() const override { return m_file.duration(); }
    double currentTime() const override;
    void setCurrentTime(double seconds) override;

private:
    bool startSink(double from);
    // Stops the sink and lets it go on the next event-loop turn: Qt's sink processes events as it
    // is destroyed, which must not happen inside a caller's slot.
    void discardSink();
    void sinkStateChanged();
    void startEndWatch();
    // Moves the deadline on from a played position that has advanced.
    void extendEndDeadline(double position);
    void stopEndWatch();
    void checkEnd();
    void finish(bool successfully);

    WAVFile m_file;
    QAudioSink* m_sink = nullptr;
    // The position where the running sink started reading, in seconds.
    double m_origin = 0;
    // The position while no sink runs.
    double m_position = 0;
    bool m_playing = false;
    float m_volume = 1.0f;
    Timer* m_endWatch = nullptr;
    // When the end is reported even if the server's played position never gets there.
    QDateTime m_endDeadline;
    // The played position when the deadline was last moved on.
    double m_watchedPosition = 0;
};

} // namespace vantu
