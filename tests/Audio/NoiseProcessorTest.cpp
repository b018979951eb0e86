#include "Audio/NoiseProcessor.h"

#include "SynthesizedAudio.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vantu;
using namespace vantu::test;

namespace {

// Doubles its input and reports the frame's first sample (back in the −1 … 1 scale) as the
// evidence, so tests can see exactly which samples made up each frame and how they were mixed.
class DoublingDenoiser final : public Denoiser {
public:
    VoiceFrame processFrame(std::span<const float, frameSize> input, std::span<float, frameSize> output) override
    {
        for (size_t i = 0; i < input.size(); ++i)
            output[i] = 2.0f * input[i];
        return {input[0] / 32768.0f, false, false};
    }
};

NoiseProcessor::DenoiserFactory doubling()
{
    return [] { return std::make_unique<DoublingDenoiser>(); };
}

// Sample i of the stream is i / 1,000,000, so frame k starts with 480k / 1e6.
std::vector<float> ramp(size_t from, size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = float(from + i) / 1e6f;
    return samples;
}

AudioBuffer monoBuffer(const std::vector<float>& samples) { return AudioBuffer::fromMono(samples); }

} // namespace

TEST(NoiseProcessor, FramesTheStreamInto480SampleFrames)
{
    struct Step {
        enum { process, flush } action;
        size_t samples; // input length for process; expected output length for flush (0: nothing)
        size_t probabilitiesAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"1000 then 440 completes a third frame and leaves nothing", {{Step::process, 1000, 2}, {Step::process, 440, 3}, {Step::flush, 0, 3}}},
        {"a flush with a leftover of 40 adds a probability and a 40-sample buffer", {{Step::process, 1000, 2}, {Step::flush, 40, 3}}},
        {"a flush with no leftover gives nothing", {{Step::process, 960, 2}, {Step::flush, 0, 2}}},
        {"short buffers wait for a whole frame", {{Step::process, 300, 0}, {Step::process, 179, 0}, {Step::process, 1, 1}, {Step::flush, 0, 1}}},
        {"a flush of a short recording", {{Step::process, 100, 0}, {Step::flush, 100, 1}}},
        {"flushing twice", {{Step::process, 500, 1}, {Step::flush, 20, 2}, {Step::flush, 0, 2}, {Step::process, 480, 3}}},
        {"nothing at all", {{Step::flush, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoiseProcessor processor;
        processor.reset();
        size_t position = 0;
        for (const Step& step : c.steps) {
            if (step.action == Step::process) {
                const AudioBuffer in = monoBuffer(whiteNoise(step.samples, 0.1f, quint32(position + 1)));
                const AudioBuffer out = processor.process(in);
                EXPECT_EQ(out.frameLength(), qsizetype(step.samples));
                EXPECT_EQ(out.format(), in.format());
                position += step.samples;
            } else {
                const auto out = processor.flush(AudioFormat::processingFormat());
                EXPECT_EQ(out.has_value(), step.samples > 0);
                if (out) {
                    EXPECT_EQ(out->frameLength(), qsizetype(step.samples));
                }
            }
            const auto probabilities = processor.vadProbabilities();
            EXPECT_EQ(probabilities.size(), step.probabilitiesAfter);
            for (float p : probabilities) {
                EXPECT_GE(p, 0.0f);
                EXPECT_LE(p, 1.0f);
            }
        }
    }
}

TEST(NoiseProcessor, OneProbabilityPerFrameOfTheContinuousStreamWhateverTheBufferSizes)
{
    NoiseProcessor processor(doubling());
    const std::vector<size_t> sizes = {1, 479, 480, 481, 7, 1024, 4800, 333, 2, 960, 24000, 13};
    const size_t total = std::accumulate(sizes.begin(), sizes.end(), size_t(0));
    size_t position = 0;
    for (size_t size : sizes) {
        processor.process(monoBuffer(ramp(position, size)));
        position += size;
        ASSERT_EQ(processor.vadProbabilities().size(), position / 480);
    }
    ASSERT_TRUE(processor.flush(AudioFormat::processingFormat()));
    const auto probabilities = processor.vadProbabilities();
    ASSERT_EQ(probabilities.size(), (total + 479) / 480);
    // Probability k came from the frame that starts at sample 480 k.
    for (size_t k = 0; k < probabilities.size(); ++k)
        ASSERT_NEAR(probabilities[k], float(480 * k) / 1e6f, 1e-6f) << "frame " << k;
}

TEST(NoiseProcessor, MixesSeventyPercentDenoisedWithThirtyPercentOriginal)
{
    NoiseProcessor processor(doubling());
    // 1000 samples: two frames processed and placed from the start, the rest of the output is 0.
    const AudioBuffer first = processor.process(monoBuffer(ramp(0, 1000)));
    ASSERT_EQ(first.frameLength(), 1000);
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_NEAR(first.channelData(0)[i], i < 960 ? 1.7f * float(i) / 1e6f : 0.0f, 1e-7f) << i;

    // 440 more: the frame made of the 40 leftover samples and these 440; its first 440 samples fill the output.
    const AudioBuffer second = processor.process(monoBuffer(ramp(1000, 440)));
    ASSERT_EQ(second.frameLength(), 440);
    for (size_t i = 0; i < 440; ++i)
        ASSERT_NEAR(second.channelData(0)[i], 1.7f * float(960 + i) / 1e6f, 1e-7f) << i;

    // A buffer that with nothing left over is shorter than a frame: all zeros.
    const AudioBuffer shortOne = processor.process(monoBuffer(ramp(1440, 100)));
    ASSERT_EQ(shortOne.frameLength(), 100);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(shortOne.channelData(0)[i], 0.0f);

    // The flush processes the 100 waiting samples zero-padded and returns them mixed.
    const auto flushed = processor.flush(AudioFormat::processingFormat());
    ASSERT_TRUE(flushed);
    ASSERT_EQ(flushed->frameLength(), 100);
    for (size_t i = 0; i < 100; ++i)
        ASSERT_NEAR(flushed->channelData(0)[i], 1.7f * float(1440 + i) / 1e6f, 1e-7f) << i;
    EXPECT_EQ(processor.vadProbabilities().size(), 4u);
}

TEST(NoiseProcessor, AnalysesChannelZeroAndCopiesItToEveryChannel)
{
    NoiseProcessor processor;
    const AudioFormat stereo{48000, 2};
    AudioBuffer in(stereo, 1200);
    in.setFrameLength(1200);
    const auto left = tone(440, 1200, 0.4f);
    std::copy(left.begin(), left.end(), in.channelData(0));
    std::fill_n(in.channelData(1), 1200, 0.9f);
    const AudioBuffer out = processor.process(in);
    ASSERT_EQ(out.channelCount(), 2);
    ASSERT_EQ(out.frameLength(), 1200);
    EXPECT_TRUE(std::equal(out.samples(0).begin(), out.samples(0).end(), out.samples(1).begin()));
    EXPECT_EQ(processor.vadProbabilities().size(), 2u);
}

TEST(NoiseProcessor, ResetForgetsTheLeftoverAndTheProbabilities)
{
    NoiseProcessor processor;
    processor.process(monoBuffer(whiteNoise(1000)));
    ASSERT_EQ(processor.vadProbabilities().size(), 2u);
    processor.reset();
    EXPECT_TRUE(processor.vadProbabilities().empty());
    EXPECT_FALSE(processor.flush(AudioFormat::processingFormat())); // the 40 leftover samples are gone
    processor.process(monoBuffer(whiteNoise(480)));
    EXPECT_EQ(processor.vadProbabilities().size(), 1u);
}

TEST(NoiseProcessor, PassesBuffersThroughWithoutADenoiserOrFloatData)
{
    NoiseProcessor withoutDenoiser([] { return std::unique_ptr<Denoiser>(); });
    const AudioBuffer in = monoBuffer(tone(300, 1000));
    const AudioBuffer out = withoutDenoiser.process(in);
    EXPECT_TRUE(std::equal(in.samples().begin(), in.samples().end(), out.samples().begin(), out.samples().end()));
    EXPECT_TRUE(withoutDenoiser.vadProbabilities().empty());
    EXPECT_FALSE(withoutDenoiser.flush(AudioFormat::processingFormat()));
    withoutDenoiser.reset();
    EXPECT_TRUE(withoutDenoiser.vadProbabilities().empty());

    NoiseProcessor processor;
    const AudioBuffer empty;
    EXPECT_FALSE(processor.process(empty).hasFloatData());
    EXPECT_TRUE(processor.vadProbabilities().empty());
}

TEST(NoiseProcessor, SpeechReadsAsVoiceAndStationarySignalsDoNot)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        bool expectSpeech;
    };
    const auto speech = speechSamples("The quick brown fox jumps over the lazy dog.");
    ASSERT_GT(speech.size(), 48000u) << "espeak-ng or sox failed";
    const std::vector<Case> cases = {
        {"speech", speech, true},
        {"digital silence", silence(48000 * 2), false},
        {"a steady tone", tone(440, 48000 * 2, 0.3f), false},
        {"white noise", whiteNoise(48000 * 2, 0.2f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoiseProcessor processor;
        processor.reset();
        for (const AudioBuffer& buffer : chunked(c.samples, 512))
            processor.process(buffer);
        processor.flush(AudioFormat::processingFormat());
        const auto probabilities = processor.vadProbabilities();
        ASSERT_EQ(probabilities.size(), (c.samples.size() + 479) / 480);
        const auto above = std::count_if(probabilities.begin(), probabilities.end(), [](float p) { return p > 0.9f; });
        for (float p : probabilities) {
            ASSERT_GE(p, 0.0f);
            ASSERT_LE(p, 1.0f);
        }
        if (c.expectSpeech)
            EXPECT_GT(above, qsizetype(probabilities.size() / 3));
        else
            EXPECT_EQ(above, 0);
    }
}

TEST(NoiseProcessor, FramesOfDigitalSilenceAfterSpeechHoldNoVoice)
{
    // The suppressor would carry its last estimate through a muted stretch; those frames read 0.
    const auto speech = withRoomNoise(speechSamples("Testing one two three."));
    ASSERT_GT(speech.size(), 24000u) << "espeak-ng or sox failed";
    NoiseProcessor processor;
    for (const AudioBuffer& buffer : chunked(concatenated({roomSilence(24000), speech, silence(48000)}), 480))
        processor.process(buffer);
    const auto probabilities = processor.vadProbabilities();
    ASSERT_GE(probabilities.size(), 100u);
    EXPECT_GT(std::count_if(probabilities.begin(), probabilities.end() - 100, [](float p) { return p > 0.9f; }), 5);
    for (auto p = probabilities.end() - 99; p != probabilities.end(); ++p)
        EXPECT_EQ(*p, 0.0f);
}
