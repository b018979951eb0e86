#include "Platform/Linux/AudioSinkPlayer.h"

#include "Foundation/Clock.h"

#include <QAudioFormat>
#include <QAudioSink>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace vantu {

namespace {

using namespace std::chrono_literals;

// How often the played position is compared with the end once every frame is with the server.
constexpr std::chrono::milliseconds endWatchInterval = 20ms;
// How long the played position may stand still, beyond the audio still to play, before the end is
// reported regardless (a server that stopped playing the stream).
constexpr qint64 endGraceMilliseconds = 2000;

QAudioFormat formatOf(const WAVFile& file)
{
    QAudioFormat format;
    format.setSampleRate(file.sampleRate());
    format.setChannelCount(file.channelCount());
    format.setSampleFormat(file.bitsPerSample() == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

// The file's frames from a starting offset, then silence for as long as the sink reads. Qt's
// PulseAudio sink asks the server to drain the stream once its source is at its end, and hands
// that request a pointer to itself, which the server's late answer uses even after the sink has been
// stopped and deleted. A source that never ends is never drained that way: the player reports the
// end from the played position instead.
class SilencePaddedSource final : public QIODevice {
public:
    SilencePaddedSource(QByteArray samples, qint64 offset, char silence, QObject* parent)
        : QIODevice(parent)
        , m_samples(std::move(samples))
        , m_offset(std::clamp<qint64>(offset, 0, m_samples.size()))
        , m_silence(silence)
    {
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (maxSize <= 0)
            return 0;
        const qint64 fromFile = std::min(maxSize, m_samples.size() - m_offset);
        if (fromFile > 0) {
            std::memcpy(data, m_samples.constData() + m_offset, size_t(fromFile));
            m_offset += fromFile;
        }
        const qint64 padded = std::max<qint64>(fromFile, 0);
        std::memset(data + padded, m_silence, size_t(maxSize - padded));
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_samples;
    qint64 m_offset = 0;
    char m_silence = 0;
};

} // namespace

AudioSinkPlayer::AudioSinkPlayer(WAVFile file, QObject* parent)
    : AudioPlayer(parent)
    , m_file(std::move(file))
{
}

AudioSinkPlayer::~AudioSinkPlayer()
{
    stopEndWatch();
    discardSink();
}

bool AudioSinkPlayer::play()
{
    if (m_playing)
        return true;
    if (m_sink && m_sink->state() == QAudio::SuspendedState) {
        m_playing = true;
        m_sink->resume();
        if (m_playing && m_sink)
            startEndWatch();
        return m_playing;
    }
    return startSink(m_position);
}

void AudioSinkPlayer::pause()
{
    if (!m_playing)
        return;
    stopEndWatch();
    m_position = currentTime();
    m_playing = false;
    if (m_sink)
        m_sink->suspend();
}

void AudioSinkPlayer::stop()
{
    stopEndWatch();
    m_position = currentTime();
    m_playing = false;
    discardSink();
}

void AudioSinkPlayer::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

double AudioSinkPlayer::currentTime() const
{
    if (!m_sink || m_sink->state() == QAudio::StoppedState)
        return m_position;
    return std::min(duration(), m_origin + double(m_sink->processedUSecs()) / 1e6);
}

void AudioSinkPlayer::setCurrentTime(double seconds)
{
    m_position = std::clamp(seconds, 0.0, duration());
    if (!m_sink)
        return;
    const bool wasPlaying = m_playing;
    stopEndWatch();
    discardSink();
    m_playing = false;
    if (wasPlaying)
        startSink(m_position);
}

bool AudioSinkPlayer::startSink(double from)
{
    discardSink();
    const qint64 frame = std::clamp<qint64>(std::llround(from * m_file.sampleRate()), 0, m_file.frameCount());
    m_origin = double(frame) / m_file.sampleRate();
    m_position = m_origin;

    m_sink = new QAudioSink(formatOf(m_file), this);
    // Unsigned 8-bit samples are silent at their midpoint, signed 16-bit ones at zero.
    const char silence = m_file.bitsPerSample() == 8 ? char(0x80) : char(0);
    auto* source = new SilencePaddedSource(m_file.samples(), frame * m_file.bytesPerFrame(), silence, m_sink);
    source->open(QIODevice::ReadOnly);
    const qint64 bufferFrames = std::max<qint64>(1, std::llround(bufferDuration * m_file.sampleRate()));
    m_sink->setBufferSize(qsizetype(bufferFrames * m_file.bytesPerFrame()));
    m_sink->setVolume(m_volume);
    connect(m_sink, &QAudioSink::stateChanged, this, &AudioSinkPlayer::sinkStateChanged);

    m_playing = true;
    m_sink->start(source);
    if (m_playing && m_sink && m_sink->state() == QAudio::StoppedState)
        finish(false);
    else if (m_playing)
        startEndWatch();
    return m_playing;
}

void AudioSinkPlayer::discardSink()
{
    if (!m_sink)
        return;
    QAudioSink* sink = std::exchange(m_sink, nullptr);
    disconnect(sink, nullptr, this, nullptr);
    sink->stop();
    sink->setParent(nullptr);
    sink->deleteLater();
}

void AudioSinkPlayer::sinkStateChanged()
{
    if (!m_playing || !m_sink || sender() != m_sink)
        return;
    switch (m_sink->state()) {
    case QAudio::StoppedState:
        // Stopped by the sink itself: the server refused the stream or went away.
        if (m_sink->error() != QAudio::NoError)
            finish(false);
        break;
    case QAudio::IdleState:
    case QAudio::ActiveState:
    case QAudio::SuspendedState:
        break;
    }
}

void AudioSinkPlayer::extendEndDeadline(double position)
{
    m_watchedPosition = position;
    const double remaining = std::max(0.0, duration() - position);
    m_endDeadline = Clock::shared().now().addMSecs(qint64(std::ceil(remaining * 1000)) + endGraceMilliseconds);
}

void AudioSinkPlayer::startEndWatch()
{
    extendEndDeadline(currentTime());
    if (!m_endWatch) {
        m_endWatch = Clock::shared().createTimer(this);
        connect(m_endWatch, &Timer::timeout, this, &AudioSinkPlayer::checkEnd);
    }
    m_endWatch->start(endWatchInterval);
}

void AudioSinkPlayer::stopEndWatch()
{
    if (m_endWatch)
        m_endWatch->stop();
}

void AudioSinkPlayer::checkEnd()
{
    if (!m_playing) {
        stopEndWatch();
        return;
    }
    const double position = currentTime();
    if (position >= duration())
        finish(true);
    else if (position > m_watchedPosition)
        extendEndDeadline(position);
    else if (Clock::shared().now() >= m_endDeadline)
        finish(true);
}

void AudioSinkPlayer::finish(bool successfully)
{
    stopEndWatch();
    discardSink();
    m_playing = false;
    m_position = 0;
    Q_EMIT didFinishPlaying(successfully);
}

} // namespace vantu
