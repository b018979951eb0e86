#pragma once

#include "Audio/AudioBuffer.h"
#include "Audio/Denoiser.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vantu {

// Runs a stream of 48 kHz float buffers through a denoiser in 480-sample frames, keeping what is
// left over between calls, and collects what the denoiser heard of a voice in each frame since the
// last reset.
// The output is 70 % denoised and 30 % original signal. Every operation holds the processor's lock.
class NoiseProcessor final {
public:
    using DenoiserFactory = std::function<std::unique_ptr<Denoiser>()>;

    // `makeDenoiser` builds the denoiser now and at each reset; a null denoiser makes the processor
    // pass buffers through and record no probabilities.
    explicit NoiseProcessor(DenoiserFactory makeDenoiser = &Denoiser::create);
    ~NoiseProcessor();

    NoiseProcessor(const NoiseProcessor&) = delete;
    NoiseProcessor& operator=(const NoiseProcessor&) = delete;

    // Forgets the leftover samples, the probabilities and the denoiser's memory of earlier audio.
    void reset();

    // Processes every whole frame now available; returns a buffer of the input's format and length.
    AudioBuffer process(const AudioBuffer& buffer);

    // Processes the leftover samples as one zero-padded frame and returns them (a buffer of
    // `format` as long as the leftover); nothing without a leftover or a denoiser.
    std::optional<AudioBuffer> flush(const AudioFormat& format);

    // The voice probabilities since the last reset, one per processed frame, in stream order. Each
    // is weighed against the frames around it (see VoiceActivity), so read them once the stream is
    // flushed.
    std::vector<float> vadProbabilities() const;

private:
    mutable std::mutex m_lock;
    DenoiserFactory m_makeDenoiser;
    std::unique_ptr<Denoiser> m_state;
    const int m_frameSize = Denoiser::frameSize;
    std::vector<float> m_remainder;
    std::vector<VoiceFrame> m_voiceFrames;
    const float m_wetMix = 0.7f;
    const float m_dryMix = 0.3f;
};

} // namespace vantu
