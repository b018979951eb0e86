#pragma once

#include "Audio/AudioBuffer.h"
#include "Audio/AudioEncodeOutcome.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/AudioFormat.h"
#include "Audio/CapturedAudio.h"
#include "Audio/NoiseProcessor.h"
#include "Audio/SampleRange.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantu {

// Records one dictation at a time on the shared microphone stream and turns it into the bytes that
// are uploaded and kept: the silence around the speech is trimmed by the noise processor's voice
// probabilities, the level normalised, and the audio written as Ogg/Opus at 16 kbit/s, or as a
// 16 kHz WAV file when the Opus writer gives nothing.
//
// Capture (start, stop, the live-buffer handler) runs on the main thread and the stream's queue;
// `encode` uses no recorder state and runs on a background task.
class AudioRecorder {
public:
    // The two writers `encode` uses; tests replace them to make one fail.
    struct Writers {
        std::function<std::optional<QByteArray>(const AudioBufferList&, std::optional<SampleRange>, qint32 bitrate)> opus;
        std::function<std::optional<QByteArray>(const AudioBufferList&, const AudioFormat&, SampleRange,
                                                std::optional<int> targetSampleRate)>
            wav;

        // OGGOpusEncoder::encode and AudioConverter::wavData.
        static Writers standard();
    };

    // On the process's shared microphone stream, or on `hub` (which must outlive the recorder).
    AudioRecorder();
    explicit AudioRecorder(AudioStreamHub& hub);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // Trims, normalises and encodes a finished capture (as returned by the stop).
    static AudioEncodeOutcome encode(const AudioBufferList& buffers, const AudioFormat& format,
                                     const std::vector<float>& probabilities, const Writers& writers = Writers::standard());
    static AudioEncodeOutcome encode(const CapturedAudio& audio, const Writers& writers = Writers::standard())
    {
        return encode(audio.buffers, audio.format, audio.probabilities, writers);
    }

    // Scales every buffer so that the largest absolute sample of channel 0 becomes 0.95; buffers
    // are returned unchanged when that peak is 0.001 or less. Always as many buffers, in order.
    static AudioBufferList normalize(const AudioBufferList& buffers);

    // Starts a recording with the stream's pre-roll, then every live buffer. On the GUI thread; the
    // caller starts it only when idle. Never fails: without a running stream nothing arrives.
    void startCapture();
    // Ends the recording: the buffers (pre-roll first) and one voice probability per 480-sample
    // frame; nothing when no capture runs. Empties the stream's pre-roll, so that the next capture
    // holds nothing of this one. On the GUI thread.
    std::optional<CapturedAudio> stopCapture();
    bool isRecording() const { return m_isRecording; }

    const AudioFormat& processingFormat() const { return m_processingFormat; }
    // The source of the per-frame voice probabilities, shared with the live-buffer handler.
    const std::shared_ptr<NoiseProcessor>& vadProcessor() const { return m_vadProcessor; }

private:
    // What the live handler shares with the recorder; the handler holds it weakly, so it never
    // keeps the recorder's state alive.
    struct CaptureState;

    // On the capture queue: appends the buffer and runs it through the processor, while the
    // capture `generation` is the current one.
    static void handleLiveBuffer(CaptureState& state, NoiseProcessor& processor, quint64 generation,
                                 const AudioBuffer& buffer);
    AudioStreamHub& hub() const;

    std::shared_ptr<CaptureState> m_capture;
    bool m_isRecording = false;
    std::optional<AudioStreamHub::SubscriberID> m_subscriberID;
    AudioStreamHub* m_hub = nullptr;        // null: the shared stream
    AudioStreamHub* m_captureHub = nullptr; // the stream of the running capture
    std::shared_ptr<NoiseProcessor> m_vadProcessor;
    AudioFormat m_processingFormat;
};

} // namespace vantu
