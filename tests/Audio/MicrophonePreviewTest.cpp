// The microphone level preview on the shared stream (fake audio system, test clock): smoothing,
// the 15-per-second limit, one subscription, opening and closing the stream, device switches.
#include "Audio/AudioRecorder.h"
#include "Audio/MicrophonePreview.h"
#include "StreamTestSupport.h"

#include <cmath>

using namespace vantu;
using namespace std::chrono_literals;

namespace {

class MicrophonePreviewTest : public test::StreamTestBase {
protected:
    // A preview whose noise processor passes buffers through, so the measured level is the input's.
    std::unique_ptr<MicrophonePreview> makePreview()
    {
        auto preview = std::make_unique<MicrophonePreview>(*hub, [] { return std::unique_ptr<Denoiser>(); });
        QObject::connect(preview.get(), &MicrophonePreview::levelChanged, preview.get(),
                         [this](float level) { published.push_back(level); });
        return preview;
    }

    // One buffer whose level is `level`, handed to the preview `afterMs` after the previous one.
    void feedLevel(float level, int afterMs = 70, quint32 device = usbMic)
    {
        clock->advance(std::chrono::milliseconds(afterMs));
        const float amplitude = level <= 0 ? 0.0f : float(std::pow(10.0, (double(level) * 60.0 - 65.0) / 20.0));
        ASSERT_TRUE(feedConstant(amplitude, device));
        QCoreApplication::processEvents(); // the published level reaches the GUI thread
    }

    std::vector<float> published;
};

} // namespace

TEST(MicrophonePreviewSmoothing, RisesSeventyPercentOfTheWayAndFallsByAFactor)
{
    struct Case {
        float previous, measured, next;
    };
    for (const Case c : {Case{0.1f, 0.6f, 0.45f}, Case{0.0f, 1.0f, 0.7f}, Case{0.5f, 0.0f, 0.32f},
                         Case{0.5f, 0.5f, 0.32f}, Case{0.2048f, 0.1f, 0.131072f}, Case{0.0140737f, 0.0f, 0.0f},
                         Case{0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.previous << " → " << c.measured);
        EXPECT_NEAR(MicrophonePreview::smoothedLevel(c.previous, c.measured), c.next, 1e-5);
    }
}

TEST_F(MicrophonePreviewTest, PublishesTheSmoothedLevelAtMostFifteenTimesASecond)
{
    auto preview = makePreview();
    preview->start();
    feedLevel(0.5f / 0.7f, 0); // the first buffer always updates: 0 → 0.5
    ASSERT_TRUE(test::waitUntil([&] { return !published.empty(); }));
    EXPECT_NEAR(preview->level(), 0.5f, 1e-4);

    feedLevel(0.0f, 40); // 40 ms later: too soon
    feedLevel(0.0f, 30); // 70 ms after the last update
    feedLevel(0.0f, 66); // under 1/15 s
    for (int i = 0; i < 8; ++i)
        feedLevel(0.0f, 67 + (i == 0 ? 1 : 0));
    ASSERT_TRUE(test::waitUntil([&] { return preview->level() == 0.0f; }));

    const std::vector<float> expected{0.5f, 0.32f, 0.2048f, 0.131072f, 0.0838861f, 0.0536871f, 0.0343597f,
                                      0.0219902f, 0.0140737f, 0.0f};
    ASSERT_EQ(published.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(published[i], expected[i], 1e-4) << "update " << i;
    preview->stop();
}

TEST_F(MicrophonePreviewTest, TwoStartsMakeOneSubscriptionAndTheLevelStartsAgainFromZero)
{
    auto preview = makePreview();
    preview->start();
    feedLevel(1.0f, 0);
    ASSERT_TRUE(test::waitUntil([&] { return preview->level() > 0.6f; }));
    preview->start();
    EXPECT_EQ(hub->subscriberCount(), 1);
    EXPECT_EQ(preview->level(), 0.0f);
    feedLevel(1.0f, 0); // first buffer of the new run: 0 → 0.7, not a step from the old value
    ASSERT_TRUE(test::waitUntil([&] { return preview->level() > 0.0f; }));
    EXPECT_NEAR(preview->level(), 0.7f, 1e-4);
    preview->stop();
    EXPECT_EQ(hub->subscriberCount(), 0);
    EXPECT_FALSE(preview->subscriberID());
}

TEST_F(MicrophonePreviewTest, WithoutAlwaysListeningStartOpensAndStopClosesTheStreamLeavingThePreRoll)
{
    auto preview = makePreview();
    preview->start();
    hub->waitForPendingWork();
    EXPECT_EQ(hardware.streamsRunning(), 1);
    EXPECT_TRUE(log.messages("MicPreview").contains(QStringLiteral("Mic preview started (via AudioStreamHub)")));
    ASSERT_TRUE(feed(10));

    // A dictation started meanwhile still gets the pre-roll the preview left in the ring.
    AudioRecorder recorder(*hub);
    recorder.startCapture();
    EXPECT_TRUE(log.messages("AudioRecorder").contains(QStringLiteral("Capture started — pre-roll: 10 buffers (100ms)")));
    recorder.stopCapture();
    EXPECT_TRUE(hub->isRunning()) << "the preview still listens";

    feedLevel(1.0f, 0);
    ASSERT_TRUE(test::waitUntil([&] { return preview->level() > 0.0f; }));
    preview->stop();
    hub->waitForPendingWork();
    EXPECT_EQ(preview->level(), 0.0f);
    EXPECT_EQ(hardware.streamsRunning(), 0);
    EXPECT_TRUE(log.messages("MicPreview").contains(QStringLiteral("Mic preview stopped")));
}

TEST_F(MicrophonePreviewTest, SwitchDeviceKeepsThePreviewReceivingFromTheNewSource)
{
    auto preview = makePreview();
    preview->start();
    AudioDeviceManager::selectDevice(headset);
    preview->switchDevice();
    hub->waitForPendingWork();
    EXPECT_EQ(hub->currentDeviceID(), headset);
    const auto crumbs = reporter.breadcrumbs(QStringLiteral("audio.preview"));
    ASSERT_EQ(crumbs.size(), 1);
    EXPECT_EQ(crumbs[0].message, QStringLiteral("switchDevice: Headset"));
    EXPECT_TRUE(crumbs[0].data.value(QStringLiteral("isBluetooth")).toBool());
    EXPECT_EQ(crumbs[0].data.value(QStringLiteral("deviceID")).toUInt(), headset);

    feedLevel(1.0f, 0, headset);
    ASSERT_TRUE(test::waitUntil([&] { return preview->level() > 0.0f; }));
    preview->stop();
}

TEST_F(MicrophonePreviewTest, LevelsMeasuredBeforeAStopAreNeverPublished)
{
    auto preview = makePreview();
    preview->start();
    // Measured on the capture queue; its publication waits in the GUI thread's queue.
    ASSERT_TRUE(feedConstant(1.0f));
    preview->stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(preview->level(), 0.0f);
}
