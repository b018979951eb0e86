#include "Audio/VoiceActivity.h"

#include <algorithm>
#include <cstddef>

namespace vantu::VoiceActivity {

namespace {

constexpr float voiceThreshold = 0.9f;
// A pause between words: stretches of voice at most this many frames (200 ms) apart are weighed
// together, and growing a stretch of speech over the detector's voice steps across no longer
// silence.
constexpr std::ptrdiff_t pauseFrames = 20;
// Speech-shaped frames a group of stretches needs to count as speech (50 ms of a vowel).
constexpr int minSpeechShapedFrames = 5;

struct Stretch {
    std::ptrdiff_t begin;
    std::ptrdiff_t end; // one past the last frame
};

} // namespace

std::vector<float> probabilities(std::span<const VoiceFrame> frames)
{
    const auto count = std::ptrdiff_t(frames.size());
    std::vector<float> result(frames.size());
    for (std::ptrdiff_t k = 0; k < count; ++k)
        result[size_t(k)] = std::clamp(frames[size_t(k)].evidence, 0.0f, 1.0f);
    const auto isVoice = [&](std::ptrdiff_t k) { return frames[size_t(k)].evidence > voiceThreshold; };

    std::vector<Stretch> stretches;
    for (std::ptrdiff_t k = 0; k < count;) {
        if (!isVoice(k)) {
            ++k;
            continue;
        }
        const std::ptrdiff_t begin = k;
        while (k < count && isVoice(k))
            ++k;
        stretches.push_back({begin, k});
    }
    const auto speechShapedFrames = [&](const Stretch& stretch) {
        return int(std::count_if(frames.begin() + stretch.begin, frames.begin() + stretch.end,
                                 [](const VoiceFrame& frame) { return frame.speechShaped; }));
    };

    std::vector<Stretch> speech;
    for (size_t first = 0; first < stretches.size();) {
        size_t last = first;
        int shaped = speechShapedFrames(stretches[first]);
        while (last + 1 < stretches.size() && stretches[last + 1].begin - stretches[last].end <= pauseFrames)
            shaped += speechShapedFrames(stretches[++last]);
        for (size_t i = first; i <= last; ++i) {
            if (shaped >= minSpeechShapedFrames)
                speech.push_back(stretches[i]);
            else
                std::fill(result.begin() + stretches[i].begin, result.begin() + stretches[i].end, 0.0f);
        }
        first = last + 1;
    }

    // Each stretch of speech takes in the detector's voice around it, until the detector has heard
    // silence for longer than a pause.
    const auto grow = [&](std::ptrdiff_t from, std::ptrdiff_t step) {
        std::ptrdiff_t silent = 0;
        for (std::ptrdiff_t k = from; k >= 0 && k < count; k += step) {
            if (frames[size_t(k)].detectorActive) {
                result[size_t(k)] = 1.0f;
                silent = 0;
            } else if (++silent > pauseFrames) {
                break;
            }
        }
    };
    for (const Stretch& stretch : speech) {
        grow(stretch.begin - 1, -1);
        grow(stretch.end, +1);
    }
    return result;
}

} // namespace vantu::VoiceActivity
