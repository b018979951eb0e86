// The level meter scale: RMS on 60 dB, 0 at −65 dBFS, 1 at −5 dBFS and louder.
#include "Audio/AudioLevelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace vantu;

namespace {

// A sine whose RMS is `dbfs` (peak √2 × RMS), and a constant signal of the same RMS.
AudioBuffer sineAt(double dbfs, size_t frames = 4800)
{
    const double amplitude = std::pow(10.0, dbfs / 20.0) * std::numbers::sqrt2;
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i)
        samples[i] = float(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 48000.0));
    return AudioBuffer::fromMono(samples);
}

AudioBuffer constantAt(double dbfs, size_t frames = 480)
{
    return AudioBuffer::fromMono(std::vector<float>(frames, float(std::pow(10.0, dbfs / 20.0))));
}

} // namespace

TEST(AudioLevelProcessorTest, MapsRmsOnSixtyDecibels)
{
    struct Case {
        double dbfs;
        float level;
    };
    for (const Case c : {Case{-90, 0}, Case{-65, 0}, Case{-50, 0.25f}, Case{-35, 0.5f}, Case{-20, 0.75f},
                         Case{-5, 1}, Case{0, 1}, Case{6, 1}}) {
        SCOPED_TRACE(c.dbfs);
        EXPECT_NEAR(AudioLevelProcessor::level(constantAt(c.dbfs)), c.level, 1e-4);
        EXPECT_NEAR(AudioLevelProcessor::level(sineAt(c.dbfs)), c.level, 1e-3);
    }
}

TEST(AudioLevelProcessorTest, BuffersWithoutSoundOrSamplesReadZero)
{
    AudioBuffer empty(AudioFormat::processingFormat(), 480); // capacity but frame length 0
    AudioBuffer loudButEmpty = AudioBuffer::fromMono(std::vector<float>(480, 0.5f));
    loudButEmpty.setFrameLength(0);
    for (const AudioBuffer& buffer : {AudioBuffer(), empty, loudButEmpty, AudioBuffer::fromMono(std::vector<float>(480, 0.0f)),
                                      AudioBuffer::fromMono(std::vector<float>(480, std::nanf("")))})
        EXPECT_EQ(AudioLevelProcessor::level(buffer), 0.0f);
}

TEST(AudioLevelProcessorTest, OnlyTheValidFramesCount)
{
    // Loud storage beyond the frame length must not raise the level of the quiet frames.
    AudioBuffer buffer = AudioBuffer::fromMono(std::vector<float>(960, 1.0f));
    std::fill(buffer.channelData(0), buffer.channelData(0) + 480, float(std::pow(10.0, -35.0 / 20.0)));
    ASSERT_TRUE(buffer.setFrameLength(480));
    EXPECT_NEAR(AudioLevelProcessor::level(buffer), 0.5f, 1e-4);
}
