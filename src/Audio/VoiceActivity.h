#pragma once

#include "Audio/VoiceFrame.h"

#include <span>
#include <vector>

namespace vantu::VoiceActivity {

// One voice probability per frame, for the voice-activity trim (runs of frames above 0.9), from
// what the denoiser heard in each frame of a whole recording:
// - frames whose evidence is above 0.9 form stretches of voice; a stretch counts as speech only
//   when it and the stretches close to it hold enough speech-shaped frames (a burst of broadband
//   noise excites the evidence as much as a word does, but it is not shaped like a voice);
// - frames of speech keep their evidence, every other frame of a stretch that is not speech reads 0;
// - a stretch of speech grows over the frames around it that the voice detector hears as voice
//   (they read 1), across pauses of up to 200 ms: the evidence needs the noise learnt first, so at
//   the start of a capture that begins while the user already speaks it comes late, and the
//   detector marks where the voice began; at the end the detector holds on through a fading word.
// Frames outside every stretch keep their evidence.
std::vector<float> probabilities(std::span<const VoiceFrame> frames);

} // namespace vantu::VoiceActivity
