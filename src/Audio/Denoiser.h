#pragma once

#include "Audio/VoiceFrame.h"

#include <memory>
#include <span>

namespace vantu {

// The denoiser behind the noise processor: noise suppression and what it hears of a voice for one
// 10 ms frame (480 samples at 48 kHz) at a time, with memory of the frames before it. Samples are
// in the 16-bit range (−32768 … 32767). The library that does the work is confined to
// Denoiser.cpp, so another denoiser replaces it there.
class Denoiser {
public:
    static constexpr int frameSize = 480;

    // A fresh denoiser, or null when the library cannot make one.
    static std::unique_ptr<Denoiser> create();
    virtual ~Denoiser() = default;

    Denoiser(const Denoiser&) = delete;
    Denoiser& operator=(const Denoiser&) = delete;

    // Denoises `input` into `output` and returns what the frame holds of a voice.
    virtual VoiceFrame processFrame(std::span<const float, frameSize> input, std::span<float, frameSize> output) = 0;

protected:
    Denoiser() = default;
};

} // namespace vantu
