#pragma once

#include "Audio/AudioBuffer.h"

namespace vantu {

// The level of a buffer for level meters: the RMS of channel 0 on a 60 dB scale, from 0 at
// −65 dBFS to 1 at −5 dBFS and louder.
class AudioLevelProcessor {
public:
    // 0 for a buffer without float data, without frames, or of digital silence.
    static float level(const AudioBuffer& buffer);
};

} // namespace vantu
