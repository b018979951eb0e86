#pragma once

#include <QMetaType>

namespace vantu {

// The layout of PCM audio: 32-bit float samples, non-interleaved (one array per channel), at a
// sample rate. Every buffer downstream of the capture unit uses `processingFormat()`.
struct AudioFormat {
    double sampleRate = 0;
    int channelCount = 0;

    // 48000 Hz, one channel, 32-bit float, non-interleaved.
    static AudioFormat processingFormat() { return AudioFormat{48000.0, 1}; }

    // A format that can hold samples: a positive rate and at least one channel.
    bool isValid() const { return sampleRate > 0 && channelCount > 0; }

    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

} // namespace vantu

Q_DECLARE_METATYPE(vantu::AudioFormat)
