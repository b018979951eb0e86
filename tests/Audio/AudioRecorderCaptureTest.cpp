// The recorder's capture on the shared stream (fake audio system): pre-roll first, the start log
// and breadcrumb, one probability per 480 samples, and captures that never share audio.
#include "Audio/AudioRecorder.h"
#include "StreamTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <thread>

using namespace vantu;
using namespace std::chrono_literals;
using test::isCountingRun;
using test::samplesOf;

namespace {

class AudioRecorderCaptureTest : public test::StreamTestBase {};

qsizetype framesOf(const AudioBufferList& buffers)
{
    qsizetype frames = 0;
    for (const AudioBuffer& buffer : buffers)
        frames += buffer.frameLength();
    return frames;
}

} // namespace

TEST_F(AudioRecorderCaptureTest, WarmStreamStartsWithHalfASecondOfPreRollColdStreamWithNone)
{
    struct Case {
        const char* name;
        bool warm;
        QString logLine;
        int buffers;
        int ms;
    };
    for (const Case& c : {Case{"warm", true, QStringLiteral("Capture started — pre-roll: 50 buffers (500ms)"), 50, 500},
                          Case{"cold", false, QStringLiteral("Capture started — pre-roll: 0 buffers (0ms)"), 0, 0}}) {
        SCOPED_TRACE(c.name);
        hub = std::make_unique<AudioStreamHub>();
        reporter.clear();
        log.clear();
        setAlwaysListening(c.warm);
        if (c.warm) {
            hub->ensureRunning();
            ASSERT_TRUE(feed(60));
        }
        AudioRecorder recorder(*hub);
        recorder.startCapture();
        EXPECT_TRUE(recorder.isRecording());
        EXPECT_TRUE(log.messages("AudioRecorder").contains(c.logLine));
        const auto crumbs = reporter.breadcrumbs(QStringLiteral("audio.recording"));
        ASSERT_EQ(crumbs.size(), 1);
        EXPECT_EQ(crumbs[0].message, QStringLiteral("Capture started with pre-roll"));
        EXPECT_EQ(crumbs[0].data.value(QStringLiteral("preRollBuffers")).toInt(), c.buffers);
        EXPECT_EQ(crumbs[0].data.value(QStringLiteral("preRollMs")).toInt(), c.ms);

        ASSERT_TRUE(feed(10));
        const auto audio = recorder.stopCapture();
        ASSERT_TRUE(audio);
        EXPECT_EQ(audio->buffers.size(), size_t(c.buffers + 10));
        EXPECT_TRUE(isCountingRun(samplesOf(audio->buffers), nextSample - qint64(c.buffers + 10) * bufferFrames))
            << "pre-roll first, then the live buffers, without gap";
        EXPECT_EQ(audio->probabilities.size(), size_t(c.buffers + 10));
        EXPECT_EQ(audio->format, AudioFormat::processingFormat());
        EXPECT_FALSE(recorder.isRecording());
        hub->stop();
    }
}

TEST_F(AudioRecorderCaptureTest, StopWhenIdleReturnsNothing)
{
    AudioRecorder recorder(*hub);
    EXPECT_FALSE(recorder.stopCapture());
    recorder.startCapture();
    EXPECT_TRUE(recorder.stopCapture());
    EXPECT_FALSE(recorder.stopCapture());
    hub->waitForPendingWork();
    EXPECT_FALSE(hub->isRunning()) << "the recorder's leave closed the stream";
}

TEST_F(AudioRecorderCaptureTest, ALeftoverShorterThanAFrameAddsOneLastProbability)
{
    AudioRecorder recorder(*hub);
    recorder.startCapture();
    hub->waitForPendingWork(); // the stream's start
    std::vector<float> samples(1000, 0.0f);
    hardware.deliver(usbMic, samples.data(), 1000);
    ASSERT_TRUE(test::waitUntil([&] { return hub->deliveredBufferCount() >= 1; }));
    const auto audio = recorder.stopCapture();
    ASSERT_TRUE(audio);
    EXPECT_EQ(framesOf(audio->buffers), 1000);
    EXPECT_EQ(audio->probabilities.size(), 3u); // two whole frames and the zero-padded rest
}

TEST_F(AudioRecorderCaptureTest, TwoCapturesInARowShareNoAudioEvenWithABufferLateFromTheFirst)
{
    setAlwaysListening(true);
    hub->ensureRunning();
    // A listener subscribed before the recorder holds one buffer on the capture queue, so that the
    // recorder receives it only after its capture has stopped and the next has begun.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> holding{false};
    const float heldValue = float(20 * bufferFrames);
    const auto listener = hub->addLiveSubscriber([&](const AudioBuffer& buffer) {
        if (buffer.samples().front() != heldValue)
            return;
        holding.store(true);
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
    });

    AudioRecorder recorder(*hub);
    ASSERT_TRUE(feed(10));
    recorder.startCapture();    // pre-roll: buffers 0–9
    ASSERT_TRUE(feed(10));      // live: 10–19
    std::vector<float> held(static_cast<size_t>(bufferFrames));
    for (float& sample : held)
        sample = float(nextSample++);
    hardware.deliver(usbMic, held.data(), bufferFrames); // buffer 20, held before the recorder
    ASSERT_TRUE(test::waitUntil([&] { return holding.load(); }));
    const auto first = recorder.stopCapture();

    // Released while the second capture's start waits for the capture queue: once this thread
    // has begun the start and sleeps (the start's only wait is the one for the queue).
    const qint64 starter = test::currentThreadID();
    std::atomic<bool> starting{false};
    std::thread releaser([&] {
        // Polls the condition; the guard releases anyway so that a hang fails the test instead.
        const auto guard = std::chrono::steady_clock::now() + 30s;
        while ((!starting.load() || !test::isThreadBlocked(starter)) && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(1ms);
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    });
    starting.store(true);
    recorder.startCapture();
    releaser.join();
    ASSERT_TRUE(feed(5));
    const auto second = recorder.stopCapture();
    hub->unsubscribe(listener);

    ASSERT_TRUE(first && second);
    EXPECT_EQ(framesOf(first->buffers), 20 * bufferFrames);
    EXPECT_TRUE(isCountingRun(samplesOf(first->buffers), 0));
    EXPECT_EQ(first->probabilities.size(), 20u);
    // The second capture: no pre-roll of the first (the stop emptied the ring), not the late
    // buffer, just its own five.
    EXPECT_EQ(framesOf(second->buffers), 5 * bufferFrames);
    EXPECT_TRUE(isCountingRun(samplesOf(second->buffers), 21 * bufferFrames));
    EXPECT_EQ(second->probabilities.size(), 5u) << "a late buffer added a probability";
}

TEST_F(AudioRecorderCaptureTest, WithoutAStreamTheCaptureIsEmptyAndEncodingFails)
{
    hardware.setDevices({});
    hardware.setDefaultInputDeviceId(0);
    AudioRecorder recorder(*hub);
    recorder.startCapture();
    EXPECT_TRUE(recorder.isRecording());
    const auto audio = recorder.stopCapture();
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->buffers.empty());
    EXPECT_TRUE(audio->probabilities.empty());
    EXPECT_EQ(AudioRecorder::encode(*audio).kind, AudioEncodeOutcome::Kind::encodingFailed);
}
