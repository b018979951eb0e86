#include "Audio/AudioLevelProcessor.h"

#include <algorithm>
#include <cmath>

namespace vantu {

float AudioLevelProcessor::level(const AudioBuffer& buffer)
{
    if (!buffer.hasFloatData() || buffer.frameLength() <= 0)
        return 0.0f;
    const std::span<const float> samples = buffer.samples(0);
    if (samples.empty())
        return 0.0f;
    double sumOfSquares = 0;
    for (const float sample : samples)
        sumOfSquares += double(sample) * double(sample);
    const double rms = std::sqrt(sumOfSquares / double(samples.size()));
    if (!(rms > 0))
        return 0.0f;
    const double level = (20.0 * std::log10(rms) + 65.0) / 60.0;
    return float(std::clamp(level, 0.0, 1.0));
}

} // namespace vantu
