#pragma once

#include "Audio/AudioFormat.h"

#include <QList>
#include <QMetaType>

#include <span>
#include <vector>

namespace vantu {

// A PCM buffer of 32-bit float samples, non-interleaved: `frameCapacity()` frames of storage per
// channel, of which the first `frameLength()` hold audio.
//
// A value type with implicitly shared storage: copies are cheap (one buffer can be handed to several
// subscribers and across threads) and a write through `channelData()` detaches the writer's copy.
// A buffer made with an invalid format has no float data (`hasFloatData()` false, `channelData()`
// null), which is how "a buffer without samples" is represented.
class AudioBuffer {
public:
    AudioBuffer() = default;
    // Zero-filled storage for `frameCapacity` frames of `format`; the frame length starts at 0.
    AudioBuffer(const AudioFormat& format, qsizetype frameCapacity);

    // A buffer of the processing format (or `format`, one channel) holding `samples`, frame length
    // and capacity both the sample count.
    static AudioBuffer fromMono(std::span<const float> samples,
                                const AudioFormat& format = AudioFormat::processingFormat());

    const AudioFormat& format() const { return m_format; }
    int channelCount() const { return m_format.channelCount; }
    double sampleRate() const { return m_format.sampleRate; }
    qsizetype frameCapacity() const { return m_capacity; }
    qsizetype frameLength() const { return m_length; }
    // Sets the number of valid frames; false (and no change) when above the capacity or negative.
    bool setFrameLength(qsizetype length);

    bool hasFloatData() const { return m_format.isValid() && !m_samples.isEmpty(); }

    // Channel `channel`'s storage (`frameCapacity()` floats), or null without float data or for a
    // channel that does not exist. The non-const form detaches shared storage.
    const float* channelData(int channel) const;
    float* channelData(int channel);

    // The valid samples (`frameLength()`) of one channel; empty when there are none.
    std::span<const float> samples(int channel = 0) const;

private:
    AudioFormat m_format;
    qsizetype m_capacity = 0;
    qsizetype m_length = 0;
    QList<float> m_samples; // channel c occupies [c × capacity, (c + 1) × capacity)
};

using AudioBufferList = std::vector<AudioBuffer>;

} // namespace vantu

Q_DECLARE_METATYPE(vantu::AudioBuffer)
