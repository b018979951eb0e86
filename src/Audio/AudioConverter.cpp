#include "Audio/AudioConverter.h"

#include "Foundation/Log.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

VANTU_LOGGING_CATEGORY(lcAudioConverter, "AudioConverter")

namespace vantu::AudioConverter {

namespace {

constexpr qint64 leadingMarginSamples = 7200;   // 150 ms at 48 kHz
constexpr qint64 trailingMarginSamples = 9600;  // 200 ms at 48 kHz
constexpr int speechRunFrames = 5;

void appendLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    out.append(bytes, 2);
}

void appendLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

} // namespace

std::optional<qsizetype> firstSpeechFrame(std::span<const float> probabilities, int run, float threshold)
{
    if (run < 1)
        return std::nullopt;
    int count = 0;
    for (qsizetype i = 0; i < qsizetype(probabilities.size()); ++i) {
        count = probabilities[size_t(i)] > threshold ? count + 1 : 0;
        if (count >= run)
            return i - run + 1;
    }
    return std::nullopt;
}

std::optional<qsizetype> lastSpeechFrame(std::span<const float> probabilities, int run, float threshold)
{
    if (run < 1)
        return std::nullopt;
    int count = 0;
    for (qsizetype i = qsizetype(probabilities.size()) - 1; i >= 0; --i) {
        count = probabilities[size_t(i)] > threshold ? count + 1 : 0;
        if (count >= run)
            return i + run - 1;
    }
    return std::nullopt;
}

VADTrimResult trimSilence(std::span<const float> vadProbabilities, int frameSize, qint64 totalSamples,
                          float threshold)
{
    if (vadProbabilities.empty())
        return VADTrimResult::noData();

    const auto first = firstSpeechFrame(vadProbabilities, speechRunFrames, threshold);
    const auto last = lastSpeechFrame(vadProbabilities, speechRunFrames, threshold);
    if (!first || !last) {
        qCInfo(lcAudioConverter, "✂️ VAD Trim: no sustained speech in %ld frames", long(vadProbabilities.size()));
        return VADTrimResult::noSpeech();
    }

    const qint64 lower = std::max<qint64>(0, qint64(*first) * frameSize - leadingMarginSamples);
    const qint64 upper = std::min<qint64>(totalSamples, (qint64(*last) + 1) * frameSize + trailingMarginSamples);
    return VADTrimResult::speech(lower, upper);
}

QByteArray wavHeader(quint16 channels, quint32 sampleRate, quint32 dataSize)
{
    QByteArray header;
    header.reserve(44);
    header.append("RIFF", 4);
    appendLE32(header, dataSize + 36);
    header.append("WAVE", 4);
    header.append("fmt ", 4);
    appendLE32(header, 16);
    appendLE16(header, quint16(1));
    appendLE16(header, channels);
    appendLE32(header, sampleRate);
    appendLE32(header, sampleRate * channels * 2);
    appendLE16(header, quint16(channels * 2));
    appendLE16(header, quint16(16));
    header.append("data", 4);
    appendLE32(header, dataSize);
    return header;
}

qint16 sampleToInt16(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -1.0f)
        return -32767;
    if (value >= 1.0f)
        return 32767;
    return qint16(value * 32767.0f); // |value| < 1: within range, truncated toward zero
}

std::optional<QByteArray> wavData(const AudioBufferList& buffers, const AudioFormat& format, SampleRange range,
                                  std::optional<int> targetSampleRate)
{
    if (buffers.empty())
        return std::nullopt;
    qint64 total = 0;
    for (const AudioBuffer& buffer : buffers)
        total += buffer.frameLength();
    if (total == 0)
        return std::nullopt;

    const int channels = format.channelCount;
    const qint64 sourceRate = qint64(format.sampleRate);
    if (channels < 1 || channels > 0xFFFF || sourceRate <= 0 || sourceRate > 0xFFFFFFFFLL)
        return std::nullopt;

    // Clamp the range before gathering, so only the kept samples are copied.
    const qint64 lower = std::clamp<qint64>(range.lower, 0, total);
    const qint64 upper = std::clamp<qint64>(range.upper, lower, total);
    const qint64 count = upper - lower;
    if (count == 0)
        return std::nullopt;

    // Each channel over all buffers, cropped to lower ..< upper. A buffer that lacks a channel
    // contributes silence, so the channels stay aligned.
    std::vector<std::vector<float>> samples(size_t(channels), std::vector<float>(size_t(count), 0.0f));
    qint64 position = 0;
    for (const AudioBuffer& buffer : buffers) {
        const qint64 length = buffer.frameLength();
        const qint64 from = std::max(position, lower);
        const qint64 to = std::min(position + length, upper);
        if (from < to) {
            for (int c = 0; c < channels; ++c) {
                const float* data = buffer.channelData(c);
                if (data)
                    std::copy(data + (from - position), data + (to - position),
                              samples[size_t(c)].begin() + (from - lower));
            }
        }
        position += length;
    }

    qint64 outputRate = sourceRate;
    qint64 outputCount = count;
    if (targetSampleRate && *targetSampleRate > 0 && sourceRate > *targetSampleRate) {
        const double factor = double(sourceRate) / double(*targetSampleRate);
        outputCount = qint64(double(count) / factor);
        if (outputCount < 1)
            return std::nullopt;
        const qint64 decimation = qint64(factor);
        const float tap = 1.0f / float(decimation);
        for (auto& channel : samples) {
            std::vector<float> decimated(static_cast<size_t>(outputCount));
            for (qint64 n = 0; n < outputCount; ++n) {
                float sum = 0.0f;
                const float* window = channel.data() + n * decimation;
                for (qint64 p = 0; p < decimation; ++p)
                    sum += window[p] * tap;
                decimated[size_t(n)] = sum;
            }
            channel = std::move(decimated);
        }
        outputRate = *targetSampleRate;
    }

    float peak = 0.0f;
    for (const auto& channel : samples)
        for (float sample : channel)
            peak = std::max(peak, std::fabs(sample)); // NaN never wins the comparison
    const float gain = peak > 0.001f ? 0.99f / peak : 1.0f;

    const qint64 dataSize = outputCount * channels * 2;
    if (dataSize + 36 > 0xFFFFFFFFLL) {
        qCWarning(lcAudioConverter, "WAV data of %lld bytes does not fit a WAV file", dataSize);
        return std::nullopt;
    }

    QByteArray out = wavHeader(quint16(channels), quint32(outputRate), quint32(dataSize));
    out.resize(44 + qsizetype(dataSize));
    char* cursor = out.data() + 44;
    for (qint64 i = 0; i < outputCount; ++i) {
        for (int c = 0; c < channels; ++c) {
            qToLittleEndian<qint16>(sampleToInt16(gain * samples[size_t(c)][size_t(i)]), cursor);
            cursor += 2;
        }
    }
    return out;
}

} // namespace vantu::AudioConverter
