#include "Audio/Denoiser.h"

#include "Foundation/Log.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>

VANTU_LOGGING_CATEGORY(lcDenoiser, "NoiseProcessor")

namespace vantu {

namespace {

int16_t toInt16(float value)
{
    if (std::isnan(value))
        return 0;
    return int16_t(std::lrint(std::clamp(value, -32768.0f, 32767.0f)));
}

// WebRTC audio processing with only its noise suppressor on, at the high level; the suppressor's
// speech probability after each frame is the voice probability.
class WebRTCDenoiser final : public Denoiser {
public:
    explicit WebRTCDenoiser(std::unique_ptr<webrtc::AudioProcessing> processing)
        : m_processing(std::move(processing))
    {
    }

    float processFrame(std::span<const float, frameSize> input, std::span<float, frameSize> output) override
    {
        m_frame.sample_rate_hz_ = 48000;
        m_frame.num_channels_ = 1;
        m_frame.samples_per_channel_ = frameSize;
        bool silent = true;
        for (int i = 0; i < frameSize; ++i) {
            m_frame.data_[i] = toInt16(input[size_t(i)]);
            silent = silent && m_frame.data_[i] == 0;
        }
        if (m_processing->ProcessStream(&m_frame) != webrtc::AudioProcessing::kNoError) {
            std::copy(input.begin(), input.end(), output.begin());
            return 0.0f;
        }
        for (int i = 0; i < frameSize; ++i)
            output[size_t(i)] = float(m_frame.data_[i]);
        // The suppressor keeps its last estimate through frames of digital silence (a muted or
        // padded stream); a frame without a single non-zero sample holds no voice.
        if (silent)
            return 0.0f;
        const float probability = m_processing->noise_suppression()->speech_probability();
        return std::isfinite(probability) ? std::clamp(probability, 0.0f, 1.0f) : 0.0f;
    }

private:
    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    webrtc::AudioFrame m_frame;
};

} // namespace

std::unique_ptr<Denoiser> Denoiser::create()
{
    std::unique_ptr<webrtc::AudioProcessing> processing(webrtc::AudioProcessing::Create());
    if (!processing) {
        qCWarning(lcDenoiser, "Failed to create the noise suppressor");
        return nullptr;
    }
    webrtc::NoiseSuppression* suppression = processing->noise_suppression();
    if (processing->Initialize(48000, 48000, 48000, webrtc::AudioProcessing::kMono, webrtc::AudioProcessing::kMono,
                               webrtc::AudioProcessing::kMono)
            != webrtc::AudioProcessing::kNoError
        || suppression->set_level(webrtc::NoiseSuppression::kHigh) != webrtc::AudioProcessing::kNoError
        || suppression->Enable(true) != webrtc::AudioProcessing::kNoError) {
        qCWarning(lcDenoiser, "Failed to set up the noise suppressor");
        return nullptr;
    }
    return std::make_unique<WebRTCDenoiser>(std::move(processing));
}

} // namespace vantu
