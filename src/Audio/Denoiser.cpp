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

// The suppressor's speech probability is a prior it moves this share of the way toward each
// frame's own evidence (so it needs some 20 frames to pass 0.9 after an onset).
constexpr float priorUpdate = 0.1f;

// A frame is shaped like a voice when its first difference carries less than half its energy: a
// spectrum weighted to the low kilohertz, where white noise gives about 2.
constexpr double speechShapedDifferenceRatio = 0.5;

// WebRTC audio processing with its noise suppressor at the high level and its voice detector at
// the setting that takes the least noise for voice.
class WebRTCDenoiser final : public Denoiser {
public:
    explicit WebRTCDenoiser(std::unique_ptr<webrtc::AudioProcessing> processing)
        : m_processing(std::move(processing))
        , m_prior(m_processing->noise_suppression()->speech_probability())
    {
    }

    VoiceFrame processFrame(std::span<const float, frameSize> input, std::span<float, frameSize> output) override
    {
        m_frame.sample_rate_hz_ = 48000;
        m_frame.num_channels_ = 1;
        m_frame.samples_per_channel_ = frameSize;
        bool silent = true;
        double energy = 0;
        double differenceEnergy = 0;
        for (int i = 0; i < frameSize; ++i) {
            const int16_t sample = toInt16(input[size_t(i)]);
            m_frame.data_[i] = sample;
            silent = silent && sample == 0;
            energy += double(sample) * sample;
            differenceEnergy += double(sample - m_lastSample) * (sample - m_lastSample);
            m_lastSample = sample;
        }
        if (m_processing->ProcessStream(&m_frame) != webrtc::AudioProcessing::kNoError) {
            std::copy(input.begin(), input.end(), output.begin());
            return {};
        }
        for (int i = 0; i < frameSize; ++i)
            output[size_t(i)] = float(m_frame.data_[i]);

        // Undoing the prior's step gives the frame's own evidence, which rises and falls with the
        // speech instead of some 200 ms after it.
        const float prior = m_processing->noise_suppression()->speech_probability();
        const float evidence = (prior - (1.0f - priorUpdate) * m_prior) / priorUpdate;
        m_prior = prior;
        // The suppressor holds its estimate through frames of digital silence (a muted or padded
        // stream); a frame without a single non-zero sample holds no voice.
        if (silent)
            return {};
        return {std::isfinite(evidence) ? std::clamp(evidence, 0.0f, 1.0f) : 0.0f,
                m_processing->voice_detection()->stream_has_voice(),
                differenceEnergy < speechShapedDifferenceRatio * energy};
    }

private:
    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    webrtc::AudioFrame m_frame;
    float m_prior;
    int16_t m_lastSample = 0;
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
    webrtc::VoiceDetection* detection = processing->voice_detection();
    if (processing->Initialize(48000, 48000, 48000, webrtc::AudioProcessing::kMono, webrtc::AudioProcessing::kMono,
                               webrtc::AudioProcessing::kMono)
            != webrtc::AudioProcessing::kNoError
        || suppression->set_level(webrtc::NoiseSuppression::kHigh) != webrtc::AudioProcessing::kNoError
        || suppression->Enable(true) != webrtc::AudioProcessing::kNoError
        || detection->set_likelihood(webrtc::VoiceDetection::kVeryLowLikelihood) != webrtc::AudioProcessing::kNoError
        || detection->Enable(true) != webrtc::AudioProcessing::kNoError) {
        qCWarning(lcDenoiser, "Failed to set up the noise suppressor");
        return nullptr;
    }
    return std::make_unique<WebRTCDenoiser>(std::move(processing));
}

} // namespace vantu
