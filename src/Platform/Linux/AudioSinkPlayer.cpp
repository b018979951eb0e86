#include "Platform/Linux/AudioSinkPlayer.h"

#include "Foundation/Clock.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantu {

namespace {

using namespace std::chrono_literals;

// How often the played position is compared with the end once every frame is with the server.
constexpr std::chrono::milliseconds endWatchInterval = 20ms;
// Added to the audio still to play before the end is reported regardless of the played position.
constexpr qint64 endGraceMilliseconds = 2000;

QAudioFormat formatOf(const WAVFile& file)
{
    QAudioFormat format;
    format.setSampleRate(file.sampleRate());
    format.setChannelCount(file.channelCount());
    format.setSampleFormat(file.bitsPerSample() == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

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
        // A sink suspended after its last frame comes back idle; its state signal may not repeat.
        if (m_sink && m_sink->state() == QAudio::IdleState)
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
    auto* source = new QBuffer(m_sink);
    source->setData(m_file.samples());
    source->open(QIODevice::ReadOnly);
    source->seek(frame * m_file.bytesPerFrame());
    const qint64 bufferFrames = std::max<qint64>(1, std::llround(bufferDuration * m_file.sampleRate()));
    m_sink->setBufferSize(qsizetype(bufferFrames * m_file.bytesPerFrame()));
    m_sink->setVolume(m_volume);
    connect(m_sink, &QAudioSink::stateChanged, this, &AudioSinkPlayer::sinkStateChanged);

    m_playing = true;
    m_sink->start(source);
    if (m_playing && m_sink && m_sink->state() == QAudio::StoppedState)
        finish(false);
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
    case QAudio::IdleState: {
        const auto* source = m_sink->findChild<QBuffer*>();
        if (source && source->atEnd())
            startEndWatch();
        break;
    }
    case QAudio::ActiveState:
    case QAudio::SuspendedState:
        break;
    }
}

void AudioSinkPlayer::startEndWatch()
{
    const double remaining = std::max(0.0, duration() - currentTime());
    m_endDeadline = Clock::shared().now().addMSecs(qint64(std::ceil(remaining * 1000)) + endGraceMilliseconds);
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
    if (currentTime() >= duration() || Clock::shared().now() >= m_endDeadline)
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
