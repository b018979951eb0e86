#pragma once

#include "Audio/AudioBuffer.h"
#include "Foundation/SerialQueue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vantu {

class AudioHardware;
class AudioInputStream;
class SampleRateConverter;

// Captures one input device and hands every buffer, in the processing format (48 kHz mono float),
// to `onBuffer` on its own serial queue. The audio system's thread only copies the samples and
// queues them; conversion and delivery run on the queue.
//
// Calling order: setup(deviceID) → setOnBuffer → start() → buffers flow → teardown(). A recorder
// is not started again after its teardown; the owner makes a new one. Set-up, start and teardown
// are called by the owner on one thread of its own. Destroying the recorder tears it down first.
class AUHALInputRecorder {
public:
    using BufferHandler = std::function<void(const AudioBuffer&)>;

    // On the process's audio hardware, or on `hardware` (which must outlive the recorder).
    AUHALInputRecorder();
    explicit AUHALInputRecorder(AudioHardware& hardware);
    ~AUHALInputRecorder();
    AUHALInputRecorder(const AUHALInputRecorder&) = delete;
    AUHALInputRecorder& operator=(const AUHALInputRecorder&) = delete;

    // Opens the device (paused). Throws AUHALError; a failed set-up leaves the recorder as created.
    void setup(quint32 deviceID);
    // Starts the delivery. Throws AUHALError (notSetUp before a successful set-up).
    void start();
    // Stops and releases everything. Once it returns no buffer is delivered any more, including
    // buffers still queued. Never fails; safe without set-up and more than once.
    void teardown();

    // Set after setup() and before start(); called on processingQueue() only.
    void setOnBuffer(BufferHandler handler);
    // The queue on which buffers are delivered (label "com.vantu.auhal-processing").
    SerialQueue& processingQueue() { return m_processingQueue; }

    bool isSetUp() const { return m_stream != nullptr; }
    const AudioFormat& processingFormat() const { return m_processingFormat; }
    // Native rate of the set-up device (absent when not set up).
    std::optional<AudioFormat> nativeFormat() const { return m_nativeFormat; }
    // Frames of one render buffer: 100 ms of native audio (0 when not set up).
    qsizetype renderBufferCapacity() const { return m_renderCapacity; }
    bool hasConverter() const { return m_hasConverter; }

    // Helpers of the delivery path. convertBuffer: the buffer at the target format's rate through
    // the converter (capacity: ratio × frames, truncated, + 1); absent on an error or when nothing
    // came out. copyPCMBuffer: a deep copy holding exactly the source's frames.
    static std::optional<AudioBuffer> convertBuffer(const AudioBuffer& buffer, SampleRateConverter& converter,
                                                    const AudioFormat& format);
    static std::optional<AudioBuffer> copyPCMBuffer(const AudioBuffer& buffer);

private:
    void handleInput(const float* samples, qsizetype frameCount);
    void deliver(const AudioBuffer& buffer);

    AudioHardware& m_hardware;
    const AudioFormat m_processingFormat = AudioFormat::processingFormat();
    std::unique_ptr<AudioInputStream> m_stream;       // owner's thread
    std::optional<AudioFormat> m_nativeFormat;        // set before the stream starts
    qsizetype m_renderCapacity = 0;                   // set before the stream starts
    bool m_hasConverter = false;
    std::unique_ptr<SampleRateConverter> m_converter; // used on the queue
    BufferHandler m_onBuffer;                         // called on the queue
    std::atomic<bool> m_delivering{false};
    // Last member: destroyed first, running what is still queued while everything else exists.
    SerialQueue m_processingQueue{QStringLiteral("com.vantu.auhal-processing")};
};

} // namespace vantu
