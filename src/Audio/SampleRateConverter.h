#pragma once

#include <QtGlobal>
#include <memory>

namespace vantu {

// A streaming mono sample-rate converter (SpeexDSP's resampler). It keeps its filter state between
// calls, so consecutive buffers of one stream join without clicks; its start-up delay is skipped,
// so the output starts with the input's first sample.
class SampleRateConverter {
public:
    SampleRateConverter(double inputRate, double outputRate);
    ~SampleRateConverter();
    SampleRateConverter(const SampleRateConverter&) = delete;
    SampleRateConverter& operator=(const SampleRateConverter&) = delete;

    bool isValid() const { return m_state != nullptr; }
    double inputRate() const { return m_inputRate; }
    double outputRate() const { return m_outputRate; }

    // Converts `inputFrames` samples into at most `outputCapacity` samples and returns how many
    // were written; -1 on an error.
    qsizetype process(const float* input, qsizetype inputFrames, float* output, qsizetype outputCapacity);

private:
    struct State;
    double m_inputRate;
    double m_outputRate;
    State* m_state = nullptr;
};

} // namespace vantu
