#include "Audio/AudioRecorder.h"

#include "Audio/AudioConverter.h"
#include "Audio/OGGOpusEncoder.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cmath>

VANTU_LOGGING_CATEGORY(lcAudioRecorder, "AudioRecorder")

namespace vantu {

namespace {

constexpr int vadFrameSize = 480;
constexpr float vadThreshold = 0.9f;
constexpr qint32 opusBitrate = 16000;
constexpr int wavSampleRate = 16000;
constexpr float normalizedPeak = 0.95f;
constexpr float silentPeak = 0.001f;

} // namespace

AudioRecorder::Writers AudioRecorder::Writers::standard()
{
    return {&OGGOpusEncoder::encode, &AudioConverter::wavData};
}

AudioRecorder::AudioRecorder()
    : m_vadProcessor(std::make_shared<NoiseProcessor>())
    , m_processingFormat(AudioFormat::processingFormat())
{
}

AudioRecorder::~AudioRecorder() = default;

AudioEncodeOutcome AudioRecorder::encode(const AudioBufferList& buffers, const AudioFormat& format,
                                         const std::vector<float>& probabilities, const Writers& writers)
{
    qint64 frames = 0;
    for (const AudioBuffer& buffer : buffers)
        frames += buffer.frameLength();
    const double seconds = format.sampleRate > 0 ? double(frames) / format.sampleRate : 0.0;
    qCInfo(lcAudioRecorder, "Encoding: %ld buffers, %ld frames, %.1fs", long(buffers.size()), long(frames), seconds);

    SampleRange range{0, frames};
    const VADTrimResult trim = AudioConverter::trimSilence(probabilities, vadFrameSize, frames, vadThreshold);
    switch (trim.kind) {
    case VADTrimResult::Kind::noSpeech:
        qCInfo(lcAudioRecorder, "VAD: no speech detected, discarding");
        return AudioEncodeOutcome::noSpeech();
    case VADTrimResult::Kind::noData:
        qCInfo(lcAudioRecorder, "VAD: no data available, using full range");
        break;
    case VADTrimResult::Kind::speechRange:
        range = trim.range;
        break;
    }

    const AudioBufferList normalized = normalize(buffers);

    if (writers.opus) {
        if (auto bytes = writers.opus(normalized, range, opusBitrate)) {
            qCInfo(lcAudioRecorder, "Audio encoded — %ld bytes (OGG/Opus)", long(bytes->size()));
            return AudioEncodeOutcome::success({*bytes, *bytes});
        }
    }

    if (writers.wav) {
        if (auto bytes = writers.wav(normalized, format, range, wavSampleRate)) {
            qCWarning(lcAudioRecorder, "Opus encoding failed, falling back to WAV");
            return AudioEncodeOutcome::success({*bytes, *bytes});
        }
    }
    qCWarning(lcAudioRecorder, "Failed to produce audio data");
    return AudioEncodeOutcome::encodingFailed();
}

AudioBufferList AudioRecorder::normalize(const AudioBufferList& buffers)
{
    if (buffers.empty())
        return buffers;

    float peak = 0.0f;
    for (const AudioBuffer& buffer : buffers)
        for (float sample : buffer.samples(0))
            peak = std::max(peak, std::fabs(sample)); // NaN never wins the comparison
    if (!(peak > silentPeak))
        return buffers;

    const float gain = normalizedPeak / peak;
    AudioBufferList result;
    result.reserve(buffers.size());
    for (const AudioBuffer& buffer : buffers) {
        // A buffer without samples stays in its place, so the trim range still lines up.
        if (!buffer.hasFloatData()) {
            result.push_back(buffer);
            continue;
        }
        AudioBuffer scaled(buffer.format(), buffer.frameCapacity());
        scaled.setFrameLength(buffer.frameLength());
        for (int channel = 0; channel < buffer.channelCount(); ++channel) {
            const auto source = buffer.samples(channel);
            std::transform(source.begin(), source.end(), scaled.channelData(channel),
                           [gain](float sample) { return sample * gain; });
        }
        result.push_back(std::move(scaled));
    }
    return result;
}

} // namespace vantu
