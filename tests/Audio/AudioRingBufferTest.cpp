// The pre-roll ring: capacity from duration and rate, dropping whole buffers oldest first, drain.
#include "Audio/AudioRingBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace vantu;

namespace {

// A buffer of `frames` samples, all equal to `tag`, so that tests can tell buffers apart.
AudioBuffer tagged(qsizetype frames, float tag)
{
    return AudioBuffer::fromMono(std::vector<float>(size_t(frames), tag));
}

std::vector<float> tagsOf(const AudioBufferList& buffers)
{
    std::vector<float> tags;
    for (const AudioBuffer& buffer : buffers)
        tags.push_back(buffer.samples().front());
    return tags;
}

} // namespace

TEST(AudioRingBufferTest, CapacityIsDurationTimesRateTruncated)
{
    EXPECT_EQ(AudioRingBuffer(0.5, 48000).maxFrames(), 24000);
    EXPECT_EQ(AudioRingBuffer(0.5, 44101).maxFrames(), 22050);
    EXPECT_EQ(AudioRingBuffer(0.0, 48000).maxFrames(), 0);
}

TEST(AudioRingBufferTest, DropsWholeBuffersOldestFirstAndNeverExceedsTheCapacity)
{
    struct Case {
        const char* name;
        std::vector<qsizetype> appended; // frame lengths, tagged 1, 2, 3 … in order
        std::vector<float> kept;         // tags left, oldest first
    };
    std::vector<float> fiftyFrom2(50);
    std::iota(fiftyFrom2.begin(), fiftyFrom2.end(), 2.0f);
    const std::vector<Case> cases{
        {"fifty-one 480-frame buffers keep the last fifty", std::vector<qsizetype>(51, 480), fiftyFrom2},
        {"exactly full keeps everything", {12000, 12000}, {1, 2}},
        {"one frame over drops the oldest", {12000, 12000, 1}, {2, 3}},
        {"a long buffer drops several short ones", {480, 480, 480, 23500}, {3, 4}},
        {"a buffer longer than the ring leaves it empty", {480, 24001}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioRingBuffer ring(0.5, 48000);
        for (size_t i = 0; i < c.appended.size(); ++i) {
            ring.append(tagged(c.appended[i], float(i + 1)));
            EXPECT_LE(ring.totalFrames(), ring.maxFrames());
        }
        qsizetype keptFrames = 0;
        for (float tag : c.kept)
            keptFrames += c.appended[size_t(tag) - 1];
        EXPECT_EQ(ring.totalFrames(), keptFrames);
        EXPECT_EQ(tagsOf(ring.drain()), c.kept);
    }
}

TEST(AudioRingBufferTest, DrainTakesEverythingOldestFirstAndRemoveAllEmpties)
{
    AudioRingBuffer ring(0.5, 48000);
    for (int i = 1; i <= 3; ++i)
        ring.append(tagged(480, float(i)));
    EXPECT_EQ(tagsOf(ring.drain()), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(ring.totalFrames(), 0);
    EXPECT_TRUE(ring.drain().empty());

    ring.append(tagged(480, 4));
    ring.removeAll();
    EXPECT_EQ(ring.bufferCount(), 0);
    EXPECT_EQ(ring.totalFrames(), 0);
    // Still usable after being emptied.
    ring.append(tagged(480, 5));
    EXPECT_EQ(tagsOf(ring.drain()), (std::vector<float>{5}));
}
