#pragma once

#include <QByteArray>

#include <optional>

namespace vantu {

// The audio of an uncompressed PCM WAV file in memory: its format and its sample frames, as the
// audio player plays them. Only integer PCM of 8 bits (unsigned) or 16 bits (signed, little-endian)
// per sample is read.
class WAVFile {
public:
    // Nothing unless `data` is a RIFF/WAVE file whose "fmt " chunk describes integer PCM of 8 or 16
    // bits with at least one channel and a sample rate, followed somewhere by a "data" chunk holding
    // at least one whole frame. Chunks may come in any order with others between them. A "data"
    // chunk that claims more bytes than the file holds (a recording cut short, or a streaming
    // writer's placeholder size) is read as far as the file goes; a last, partial frame is dropped.
    // Bytes passed with std::move (held nowhere else) keep their samples where they are: nothing
    // is copied.
    static std::optional<WAVFile> parse(QByteArray data);

    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }
    int bitsPerSample() const { return m_bitsPerSample; }
    int bytesPerFrame() const { return m_channelCount * m_bitsPerSample / 8; }
    // The sample frames, interleaved, whole frames only.
    const QByteArray& samples() const { return m_samples; }
    qint64 frameCount() const { return m_samples.size() / bytesPerFrame(); }
    // In seconds.
    double duration() const { return double(frameCount()) / m_sampleRate; }

private:
    WAVFile() = default;

    int m_sampleRate = 0;
    int m_channelCount = 0;
    int m_bitsPerSample = 0;
    QByteArray m_samples;
};

} // namespace vantu
