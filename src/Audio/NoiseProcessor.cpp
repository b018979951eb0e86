#include "Audio/NoiseProcessor.h"

#include "Audio/VoiceActivity.h"

#include <algorithm>
#include <array>

namespace vantu {

namespace {

constexpr float toDenoiserScale = 32768.0f;
constexpr float fromDenoiserScale = 1.0f / 32768.0f;

} // namespace

NoiseProcessor::NoiseProcessor(DenoiserFactory makeDenoiser)
    : m_makeDenoiser(std::move(makeDenoiser))
{
    if (m_makeDenoiser)
        m_state = m_makeDenoiser();
}

NoiseProcessor::~NoiseProcessor() = default;

void NoiseProcessor::reset()
{
    std::lock_guard guard(m_lock);
    m_remainder.clear();
    m_voiceFrames.clear();
    m_state.reset();
    if (m_makeDenoiser)
        m_state = m_makeDenoiser();
}

AudioBuffer NoiseProcessor::process(const AudioBuffer& buffer)
{
    std::lock_guard guard(m_lock);
    if (!m_state || !buffer.hasFloatData())
        return buffer;

    AudioBuffer output(buffer.format(), buffer.frameCapacity());
    if (!output.hasFloatData() || !output.setFrameLength(buffer.frameLength()))
        return buffer;

    // The work sequence: the leftover, then channel 0 of the input.
    std::vector<float> work;
    work.reserve(m_remainder.size() + size_t(buffer.frameLength()));
    work.insert(work.end(), m_remainder.begin(), m_remainder.end());
    const auto input = buffer.samples(0);
    work.insert(work.end(), input.begin(), input.end());
    m_remainder.clear();

    const size_t frameSize = size_t(m_frameSize);
    const size_t whole = work.size() / frameSize * frameSize;
    float* out = output.channelData(0);
    const size_t outLength = size_t(output.frameLength());
    std::array<float, Denoiser::frameSize> scaled{};
    std::array<float, Denoiser::frameSize> denoised{};
    for (size_t offset = 0; offset < whole; offset += frameSize) {
        for (size_t i = 0; i < frameSize; ++i)
            scaled[i] = work[offset + i] * toDenoiserScale;
        m_voiceFrames.push_back(m_state->processFrame(scaled, denoised));
        // Processed samples go to the output from its start (they lag the input by the leftover);
        // positions that receive none stay 0.
        for (size_t i = 0; i < frameSize && offset + i < outLength; ++i)
            out[offset + i] = denoised[i] * fromDenoiserScale * m_wetMix + work[offset + i] * m_dryMix;
    }
    m_remainder.assign(work.begin() + qsizetype(whole), work.end());

    for (int channel = 1; channel < output.channelCount(); ++channel)
        std::copy_n(out, outLength, output.channelData(channel));
    return output;
}

std::optional<AudioBuffer> NoiseProcessor::flush(const AudioFormat& format)
{
    std::lock_guard guard(m_lock);
    if (!m_state || m_remainder.empty())
        return std::nullopt;

    const size_t n = std::min(size_t(m_frameSize), m_remainder.size());
    std::array<float, Denoiser::frameSize> scaled{};
    std::array<float, Denoiser::frameSize> denoised{};
    for (size_t i = 0; i < n; ++i)
        scaled[i] = m_remainder[i] * toDenoiserScale;
    m_voiceFrames.push_back(m_state->processFrame(scaled, denoised));

    const std::vector<float> leftover = std::exchange(m_remainder, {});
    AudioBuffer output(format, qsizetype(n));
    if (!output.hasFloatData() || !output.setFrameLength(qsizetype(n)))
        return std::nullopt;
    float* out = output.channelData(0);
    for (size_t i = 0; i < n; ++i)
        out[i] = denoised[i] * fromDenoiserScale * m_wetMix + leftover[i] * m_dryMix;
    return output;
}

std::vector<float> NoiseProcessor::vadProbabilities() const
{
    std::lock_guard guard(m_lock);
    return VoiceActivity::probabilities(m_voiceFrames);
}

} // namespace vantu
