#pragma once

#include "Platform/WAVFile.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace vantu {

// Plays one recording held in memory on the system's default output. Made from the bytes of a PCM
// WAV file (create() refuses anything else); play, pause, stop, a volume and a position to read and
// set, in seconds. GUI thread: made, used and destroyed there, and its signal comes there.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    ~AudioPlayer() override;

    // Starts or resumes from the current position. False when the output cannot be opened.
    virtual bool play() = 0;
    // Holds the position; play() resumes from it.
    virtual void pause() = 0;
    // Ends playback; no didFinishPlaying follows.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // 0 (silent) to 1 (as recorded).
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    // In seconds.
    virtual double duration() const = 0;
    virtual double currentTime() const = 0;
    // Moves the position (limited to 0…duration) without starting or pausing playback.
    virtual void setCurrentTime(double seconds) = 0;

    // A player of `data`, or null when it is not a PCM WAV of 8- or 16-bit samples with audio.
    // Bytes passed with std::move are played where they are, without a copy of the samples.
    static std::unique_ptr<AudioPlayer> create(QByteArray data);

    // Makes the players that create() returns from a parsed file. Tests.
    using Factory = std::function<std::unique_ptr<AudioPlayer>(const WAVFile&)>;
    // Installs `factory` for create(); an empty one restores the system's player. Tests.
    static void setFactory(Factory factory);

Q_SIGNALS:
    // The audio ran to its end (`successfully`), or playback broke off (false) because the output
    // failed. The player is stopped by then.
    void didFinishPlaying(bool successfully);

protected:
    explicit AudioPlayer(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace vantu
