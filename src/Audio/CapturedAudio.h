#pragma once

#include "Audio/AudioBuffer.h"
#include "Audio/AudioFormat.h"

#include <vector>

namespace vantu {

// One finished capture, as the recorder's stop returns it and its encode step takes it: the
// buffers as the microphone delivered them (pre-roll first), their format, and one voice
// probability per 480-sample frame of the whole recording, in order.
struct CapturedAudio {
    AudioBufferList buffers;
    AudioFormat format;
    std::vector<float> probabilities;
};

} // namespace vantu
