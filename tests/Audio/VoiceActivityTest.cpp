#include "Audio/AudioConverter.h"
#include "Audio/VoiceActivity.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantu;

namespace {

// Frames written as characters, one per 10 ms frame:
//   '.' quiet (evidence 0.1)
//   'v' voice evidence, shaped like a voice ('V' the same, the detector hearing voice too)
//   'b' voice evidence without a voice's shape (a burst of broadband noise; 'B' with the detector)
//   'd' quiet for the evidence, but the detector hears voice
std::vector<VoiceFrame> framesOf(const std::string& pattern)
{
    std::vector<VoiceFrame> frames;
    for (char c : pattern) {
        switch (c) {
        case 'v': frames.push_back({0.97f, false, true}); break;
        case 'V': frames.push_back({0.97f, true, true}); break;
        case 'b': frames.push_back({0.97f, false, false}); break;
        case 'B': frames.push_back({0.97f, true, false}); break;
        case 'd': frames.push_back({0.1f, true, false}); break;
        default: frames.push_back({0.1f, false, false}); break;
        }
    }
    return frames;
}

std::string repeated(char c, size_t n) { return std::string(n, c); }

} // namespace

TEST(VoiceActivity, KeepsStretchesShapedLikeAVoiceAndGrowsThemOverTheDetectorsVoice)
{
    struct Case {
        const char* name;
        std::string pattern;
        std::string expected; // '1' reads 1, 'e' keeps its evidence (0.97), '0' reads 0, '.' stays 0.1
    };
    const std::vector<Case> cases = {
        {"a word shaped like a voice keeps its evidence", "....vvvvvv....", "....eeeeee...."},
        {"a burst of broadband noise reads 0", "....bbbbbb....", "....000000...."},
        {"four speech-shaped frames are not enough", "....vvvvbbbb....", "....00000000...."},
        {"a hiss before a vowel counts with the vowel", "..bbbbbb..vvvvv..", "..eeeeee..eeeee.."},
        {"a burst more than 200 ms away from speech reads 0",
         "bbbbb" + repeated('.', 21) + "vvvvv", "00000" + repeated('.', 21) + "eeeee"},
        {"a burst within 200 ms of speech counts with it",
         "bbbbb" + repeated('.', 20) + "vvvvv", "eeeee" + repeated('.', 20) + "eeeee"},
        {"the detector's voice before and after speech reads 1", "..dddddvvvvvddd..", "..11111eeeee111.."},
        {"growth steps over pauses of up to 200 ms",
         "dd" + repeated('.', 20) + "ddvvvvv", "11" + repeated('.', 20) + "11eeeee"},
        {"and stops at a longer one", "dd" + repeated('.', 21) + "ddvvvvv", "dd" + repeated('.', 21) + "11eeeee"},
        {"the detector alone is not speech", "..dddddddd..", "..dddddddd.."},
        {"the detector's voice next to a burst stays as it is", "..dddBBBBBddd..", "..ddd00000ddd.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.pattern.size(), c.expected.size());
        const auto frames = framesOf(c.pattern);
        const auto probabilities = VoiceActivity::probabilities(frames);
        ASSERT_EQ(probabilities.size(), frames.size());
        for (size_t k = 0; k < frames.size(); ++k) {
            switch (c.expected[k]) {
            case '1': EXPECT_EQ(probabilities[k], 1.0f) << "frame " << k; break;
            case 'e': EXPECT_EQ(probabilities[k], 0.97f) << "frame " << k; break;
            case '0': EXPECT_EQ(probabilities[k], 0.0f) << "frame " << k; break;
            default: EXPECT_EQ(probabilities[k], 0.1f) << "frame " << k; break;
            }
        }
    }
}

TEST(VoiceActivity, TheTrimFindsTheSpeechTheDetectorExtendsAndNoneInBursts)
{
    // One second of a capture that began while the user spoke: the evidence sets in 0.4 s late,
    // the detector heard the voice from the start.
    const auto cold = framesOf(repeated('d', 12) + repeated('.', 3) + repeated('d', 25) + repeated('v', 30) + repeated('.', 30));
    EXPECT_EQ(AudioConverter::trimSilence(VoiceActivity::probabilities(cold), 480, 48000, 0.9f),
              VADTrimResult::speech(0, 70 * 480 + 9600));

    // Bursts of noise every 300 ms for three seconds, the detector taking each for voice.
    std::string bursts;
    while (bursts.size() < 300)
        bursts += repeated('B', 10) + repeated('.', 20);
    EXPECT_EQ(AudioConverter::trimSilence(VoiceActivity::probabilities(framesOf(bursts)), 480, 144000, 0.9f),
              VADTrimResult::noSpeech());

    // Values pass through unchanged where no stretch of voice is near, whatever they are.
    const std::vector<VoiceFrame> ramp = {{0.0f, false, false}, {0.5f, false, true}, {0.9f, true, true}, {-1.0f, false, false}, {2.0f, false, true}};
    EXPECT_EQ(VoiceActivity::probabilities(ramp), (std::vector<float>{0.0f, 0.5f, 0.9f, 0.0f, 0.0f}));
    EXPECT_TRUE(VoiceActivity::probabilities({}).empty());
}
