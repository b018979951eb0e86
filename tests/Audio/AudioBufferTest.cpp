#include "Audio/AudioBuffer.h"

#include <gtest/gtest.h>

using namespace vantu;

TEST(AudioBuffer, HoldsChannelsSideBySideWithinItsCapacity)
{
    AudioBuffer buffer(AudioFormat{44100, 2}, 100);
    ASSERT_TRUE(buffer.hasFloatData());
    EXPECT_EQ(buffer.frameCapacity(), 100);
    EXPECT_EQ(buffer.frameLength(), 0);
    EXPECT_TRUE(buffer.samples(0).empty());
    EXPECT_FALSE(buffer.setFrameLength(101));
    EXPECT_FALSE(buffer.setFrameLength(-1));
    EXPECT_TRUE(buffer.setFrameLength(60));
    EXPECT_EQ(buffer.frameLength(), 60);

    std::fill_n(buffer.channelData(0), 100, 0.25f);
    std::fill_n(buffer.channelData(1), 100, -0.5f);
    EXPECT_EQ(buffer.samples(0).size(), 60u);
    EXPECT_EQ(buffer.samples(0).back(), 0.25f);
    EXPECT_EQ(buffer.samples(1).front(), -0.5f);
    EXPECT_EQ(buffer.channelData(2), nullptr);
    EXPECT_EQ(buffer.channelData(-1), nullptr);
}

TEST(AudioBuffer, CopiesAreIndependentOnceWritten)
{
    const std::vector<float> samples = {0.1f, 0.2f, 0.3f};
    const AudioBuffer original = AudioBuffer::fromMono(samples);
    EXPECT_EQ(original.format(), AudioFormat::processingFormat());
    EXPECT_EQ(original.frameLength(), 3);

    AudioBuffer copy = original;
    copy.channelData(0)[1] = 0.9f;
    EXPECT_EQ(original.samples()[1], 0.2f);
    EXPECT_EQ(copy.samples()[1], 0.9f);
}

TEST(AudioBuffer, AnInvalidFormatGivesABufferWithoutFloatData)
{
    for (const AudioFormat& format : {AudioFormat{}, AudioFormat{48000, 0}, AudioFormat{0, 1}, AudioFormat{-1, 1}}) {
        AudioBuffer buffer(format, 480);
        EXPECT_FALSE(buffer.hasFloatData());
        EXPECT_EQ(buffer.channelData(0), nullptr);
        EXPECT_TRUE(buffer.samples().empty());
        EXPECT_EQ(buffer.frameLength(), 0);
    }
    EXPECT_FALSE(AudioBuffer().hasFloatData());
    // A zero-capacity buffer of a valid format still has (empty) float data.
    EXPECT_TRUE(AudioBuffer(AudioFormat::processingFormat(), 0).hasFloatData());
}
