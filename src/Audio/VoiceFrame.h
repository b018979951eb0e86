#pragma once

namespace vantu {

// What the denoiser hears in one 480-sample frame, before frames are weighed against each other.
struct VoiceFrame {
    // This frame's own speech evidence, 0 … 1, without smoothing over earlier frames: its onset and
    // offset fall on the frames where the speech starts and ends.
    float evidence = 0.0f;
    // The frame-level voice detector's decision (it holds on for a few frames after speech).
    bool detectorActive = false;
    // Most of the frame's energy lies in the low part of the spectrum, as in voiced speech (and
    // unlike broadband noise such as hiss, clicks and bursts of white noise).
    bool speechShaped = false;

    friend bool operator==(const VoiceFrame&, const VoiceFrame&) = default;
};

} // namespace vantu
