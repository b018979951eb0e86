#include "Audio/AudioRecorder.h"

#include "Audio/AudioBreadcrumb.h"
#include "Audio/AudioConverter.h"
#include "Audio/OGGOpusEncoder.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <mutex>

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

// Appending and taking the buffers are serialised by `lock`. Each capture has its own generation:
// a buffer that reaches the handler after its capture stopped (or after the next one started)
// neither lands in the recording nor adds a probability.
struct AudioRecorder::CaptureState {
    std::mutex lock;
    AudioBufferList rawBuffers; // pre-roll first, in capture order
    quint64 generation = 0;
    bool accepting = false;
};

AudioRecorder::AudioRecorder()
    : m_capture(std::make_shared<CaptureState>())
    , m_vadProcessor(std::make_shared<NoiseProcessor>())
    , m_processingFormat(AudioFormat::processingFormat())
{
}

AudioRecorder::AudioRecorder(AudioStreamHub& hub)
    : AudioRecorder()
{
    m_hub = &hub;
}

AudioRecorder::~AudioRecorder()
{
    if (m_isRecording && m_subscriberID && m_captureHub)
        m_captureHub->unsubscribe(*m_subscriberID);
}

AudioStreamHub& AudioRecorder::hub() const
{
    return m_hub ? *m_hub : AudioStreamHub::shared();
}

void AudioRecorder::startCapture()
{
    quint64 generation = 0;
    {
        std::lock_guard lock(m_capture->lock);
        m_capture->rawBuffers.clear();
        generation = ++m_capture->generation;
        m_capture->accepting = true;
    }
    m_vadProcessor->reset();

    m_captureHub = &hub();
    const std::weak_ptr<CaptureState> weakState = m_capture;
    const std::shared_ptr<NoiseProcessor> processor = m_vadProcessor;
    qsizetype preRollBuffers = 0;
    qint64 preRollFrames = 0;
    // The pre-roll is recorded and processed on the capture queue in the step that registers the
    // handler, so it reaches the processor before any live buffer.
    auto takePreRoll = [&, weakState, processor, generation](const AudioBufferList& preRoll) {
        preRollBuffers = qsizetype(preRoll.size());
        for (const AudioBuffer& buffer : preRoll)
            preRollFrames += buffer.frameLength();
        if (const auto state = weakState.lock()) {
            for (const AudioBuffer& buffer : preRoll)
                handleLiveBuffer(*state, *processor, generation, buffer);
        }
    };
    auto handler = [weakState, processor, generation](const AudioBuffer& buffer) {
        if (const auto state = weakState.lock())
            handleLiveBuffer(*state, *processor, generation, buffer);
    };
    m_subscriberID = m_captureHub->subscribe(std::move(handler), std::move(takePreRoll));
    m_isRecording = true;

    const double rate = m_processingFormat.sampleRate;
    const double preRollMs = rate > 0 ? double(preRollFrames) / rate * 1000.0 : 0.0;
    qCInfo(lcAudioRecorder, "Capture started — pre-roll: %ld buffers (%.0fms)", long(preRollBuffers), preRollMs);
    leaveAudioBreadcrumb(QStringLiteral("audio.recording"), QStringLiteral("Capture started with pre-roll"),
                         {{QStringLiteral("preRollBuffers"), qlonglong(preRollBuffers)},
                          {QStringLiteral("preRollMs"), qlonglong(preRollMs)}});
}

void AudioRecorder::handleLiveBuffer(CaptureState& state, NoiseProcessor& processor, quint64 generation,
                                     const AudioBuffer& buffer)
{
    std::lock_guard lock(state.lock);
    if (!state.accepting || state.generation != generation)
        return;
    state.rawBuffers.push_back(buffer);
    processor.process(buffer); // only for the probabilities; the recording keeps the raw audio
}

std::optional<CapturedAudio> AudioRecorder::stopCapture()
{
    if (!m_isRecording)
        return std::nullopt;
    AudioStreamHub& stream = m_captureHub ? *m_captureHub : hub();
    if (m_subscriberID) {
        stream.unsubscribe(*m_subscriberID);
        m_subscriberID.reset();
    }
    m_isRecording = false;
    stream.ringBuffer().removeAll();

    CapturedAudio audio;
    {
        std::lock_guard lock(m_capture->lock);
        m_capture->accepting = false;
        ++m_capture->generation;
        audio.buffers = std::move(m_capture->rawBuffers);
        m_capture->rawBuffers.clear();
    }
    m_vadProcessor->flush(m_processingFormat);
    audio.probabilities = m_vadProcessor->vadProbabilities();
    audio.format = m_processingFormat;
    m_captureHub = nullptr;
    return audio;
}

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
