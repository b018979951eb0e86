#pragma once

#include "Audio/AudioBuffer.h"

#include <deque>
#include <mutex>

namespace vantu {

// The last stretch of a buffer stream (the shared stream's pre-roll): whole buffers, oldest first,
// at most `maxFrames()` frames in all. An append that goes over the capacity drops whole buffers,
// oldest first; a buffer is never split. Every operation holds the ring's lock and is safe from
// any thread.
class AudioRingBuffer {
public:
    // Capacity: duration × sample rate frames, truncated.
    AudioRingBuffer(double duration, double sampleRate);

    void append(const AudioBuffer& buffer);
    // Takes every buffer, oldest first, and empties the ring.
    AudioBufferList drain();
    void removeAll();

    qsizetype maxFrames() const { return m_maxFrames; }
    qsizetype totalFrames() const;
    qsizetype bufferCount() const;

private:
    mutable std::mutex m_lock;
    std::deque<AudioBuffer> m_buffers; // oldest first
    qsizetype m_totalFrames = 0;
    const qsizetype m_maxFrames;
};

} // namespace vantu
