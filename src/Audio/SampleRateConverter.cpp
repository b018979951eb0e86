#include "Audio/SampleRateConverter.h"

#include <speex/speex_resampler.h>

#include <cmath>
#include <limits>

namespace vantu {

struct SampleRateConverter::State {
    SpeexResamplerState* resampler = nullptr;
};

SampleRateConverter::SampleRateConverter(double inputRate, double outputRate)
    : m_inputRate(inputRate), m_outputRate(outputRate)
{
    if (!(inputRate >= 1.0 && outputRate >= 1.0 && inputRate <= 1e6 && outputRate <= 1e6))
        return;
    int error = 0;
    SpeexResamplerState* resampler = speex_resampler_init(1, spx_uint32_t(std::lround(inputRate)),
                                                          spx_uint32_t(std::lround(outputRate)),
                                                          SPEEX_RESAMPLER_QUALITY_DEFAULT, &error);
    if (!resampler || error != RESAMPLER_ERR_SUCCESS) {
        if (resampler)
            speex_resampler_destroy(resampler);
        return;
    }
    speex_resampler_skip_zeros(resampler);
    m_state = new State{resampler};
}

SampleRateConverter::~SampleRateConverter()
{
    if (m_state) {
        speex_resampler_destroy(m_state->resampler);
        delete m_state;
    }
}

qsizetype SampleRateConverter::process(const float* input, qsizetype inputFrames, float* output,
                                       qsizetype outputCapacity)
{
    if (!m_state || inputFrames < 0 || outputCapacity < 0)
        return -1;
    constexpr qsizetype chunkLimit = std::numeric_limits<spx_uint32_t>::max() / 2;
    qsizetype consumed = 0;
    qsizetype written = 0;
    while (consumed < inputFrames && written < outputCapacity) {
        spx_uint32_t inLength = spx_uint32_t(std::min(inputFrames - consumed, chunkLimit));
        spx_uint32_t outLength = spx_uint32_t(std::min(outputCapacity - written, chunkLimit));
        const int error = speex_resampler_process_float(m_state->resampler, 0, input + consumed, &inLength,
                                                        output + written, &outLength);
        if (error != RESAMPLER_ERR_SUCCESS)
            return -1;
        if (inLength == 0 && outLength == 0)
            break;
        consumed += inLength;
        written += outLength;
    }
    return written;
}

} // namespace vantu
