// The shared microphone stream on a fake audio system: pre-roll joined to the live buffers, the
// open/close rules of "alwaysListening", the idle suspension and the start retries on the test
// clock, the peak level, and following device changes.
#include "Audio/AudioStreamHub.h"
#include "Foundation/NotificationCenter.h"
#include "StreamTestSupport.h"

#include <QThread>

#include <atomic>
#include <thread>

using namespace vantu;
using namespace std::chrono_literals;
using test::BufferCollector;
using test::isCountingRun;
using test::samplesOf;

namespace {

class AudioStreamHubTest : public test::StreamTestBase {};

} // namespace

TEST_F(AudioStreamHubTest, PreRollAndLiveBuffersJoinWithoutGapOrRepeatWhileAudioKeepsComing)
{
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    ASSERT_TRUE(hub->isRunning());

    // The device keeps delivering from its own thread while the subscription happens.
    constexpr int total = 400;
    std::atomic<int> delivered{0};
    std::thread device([&] {
        std::vector<float> samples(static_cast<size_t>(bufferFrames));
        for (int b = 0; b < total; ++b) {
            for (qsizetype i = 0; i < bufferFrames; ++i)
                samples[size_t(i)] = float(b * bufferFrames + i);
            hardware.deliver(usbMic, samples.data(), bufferFrames);
            delivered.store(b + 1);
            if (b % 20 == 0)
                std::this_thread::yield();
        }
    });
    ASSERT_TRUE(test::waitUntil([&] { return hub->deliveredBufferCount() >= 60; }));
    BufferCollector live;
    const AudioStreamHub::Subscription subscription = hub->subscribe(live.handler());
    hub->waitForPendingWork();
    device.join();
    ASSERT_TRUE(test::waitUntil([&] { return hub->deliveredBufferCount() >= quint64(total); }));

    ASSERT_FALSE(subscription.preRoll.empty());
    EXPECT_LE(subscription.preRoll.size(), 50u);
    std::vector<float> joined = samplesOf(subscription.preRoll);
    const std::vector<float> liveSamples = live.samples();
    joined.insert(joined.end(), liveSamples.begin(), liveSamples.end());
    const qint64 first = qint64(joined.front());
    EXPECT_TRUE(isCountingRun(joined, first)) << "a buffer is missing or repeated";
    EXPECT_EQ(first + qint64(joined.size()), qint64(total) * bufferFrames) << "the stream's end is not reached";
    hub->unsubscribe(subscription.id);
    hub->waitForPendingWork();
}

TEST_F(AudioStreamHubTest, WarmStreamHandsTheLastHalfSecondColdStreamNothing)
{
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    ASSERT_TRUE(feed(51));
    EXPECT_EQ(hub->ringBuffer().totalFrames(), 24000);
    const auto warm = hub->subscribe([](const AudioBuffer&) {});
    hub->waitForPendingWork();
    ASSERT_EQ(warm.preRoll.size(), 50u);
    EXPECT_TRUE(isCountingRun(samplesOf(warm.preRoll), bufferFrames)) << "the oldest buffer should have dropped";
    EXPECT_EQ(hub->ringBuffer().totalFrames(), 0) << "the subscriber took the pre-roll";
    hub->unsubscribe(warm.id);
    hub->waitForPendingWork();

    setAlwaysListening(false);
    hub->stop();
    hub->waitForPendingWork();
    const auto cold = hub->subscribe([](const AudioBuffer&) {});
    hub->waitForPendingWork();
    EXPECT_TRUE(hub->isRunning());
    EXPECT_TRUE(cold.preRoll.empty());
    hub->unsubscribe(cold.id);
    hub->waitForPendingWork();
}

TEST_F(AudioStreamHubTest, WithoutAlwaysListeningTheFirstSubscriberOpensAndTheLastClosesTheStream)
{
    BufferCollector first, second;
    const auto a = hub->subscribe(first.handler());
    hub->waitForPendingWork();
    EXPECT_EQ(hardware.streamsRunning(), 1);
    const auto b = hub->addLiveSubscriber(second.handler());
    hub->waitForPendingWork();
    EXPECT_EQ(hardware.streamsRunning(), 1) << "one stream for every subscriber";
    ASSERT_TRUE(feed(3));
    EXPECT_EQ(first.count(), 3u);
    EXPECT_EQ(second.count(), 3u);

    hub->unsubscribe(a.id);
    hub->waitForPendingWork();
    EXPECT_TRUE(hub->isRunning());
    hub->unsubscribe(b);
    hub->waitForPendingWork();
    EXPECT_FALSE(hub->isRunning());
    EXPECT_EQ(hardware.streamsRunning(), 0);
    EXPECT_EQ(hub->ringBuffer().totalFrames(), 0);
    EXPECT_EQ(hub->currentDeviceID(), 0u);
    EXPECT_FALSE(hub->isIdleSuspensionArmed());
    EXPECT_TRUE(log.messages("AudioStreamHub").contains(
        QStringLiteral("alwaysListening=false — teardown immediately after unsubscribe")));
    hub->unsubscribe(a.id); // unknown by now: ignored
}

TEST_F(AudioStreamHubTest, AlwaysListeningSuspendsThreeHundredSecondsAfterTheLastSubscriber)
{
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    auto subscription = hub->subscribe([](const AudioBuffer&) {});
    hub->waitForPendingWork();
    hub->unsubscribe(subscription.id);
    hub->waitForPendingWork();
    EXPECT_TRUE(hub->isRunning());
    EXPECT_TRUE(hub->isIdleSuspensionArmed());

    // A subscription within the 300 s cancels the suspension; the next leave arms a new one.
    clock->advance(200s);
    ASSERT_TRUE(feed(5));
    subscription = hub->subscribe([](const AudioBuffer&) {});
    hub->waitForPendingWork();
    EXPECT_EQ(subscription.preRoll.size(), 5u);
    EXPECT_FALSE(hub->isIdleSuspensionArmed());
    hub->unsubscribe(subscription.id);
    hub->waitForPendingWork();
    clock->advance(299s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hub->isRunning());
    EXPECT_FALSE(breadcrumbMessages("audio.hub").contains(QStringLiteral("Idle suspend")));

    ASSERT_TRUE(feed(5));
    clock->advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return !hub->isRunning(); }));
    EXPECT_EQ(hardware.streamsRunning(), 0);
    EXPECT_EQ(hub->ringBuffer().totalFrames(), 0);
    EXPECT_EQ(breadcrumbMessages("audio.hub").count(QStringLiteral("Idle suspend")), 1);
    EXPECT_TRUE(log.messages("AudioStreamHub").contains(QStringLiteral("Idle timeout — suspending PulseAudio stream")));

    // The next subscriber restarts the stream, with nothing buffered from before.
    subscription = hub->subscribe([](const AudioBuffer&) {});
    hub->waitForPendingWork();
    EXPECT_TRUE(hub->isRunning());
    EXPECT_TRUE(subscription.preRoll.empty());
    EXPECT_TRUE(log.messages("AudioStreamHub").contains(QStringLiteral("Restarting PulseAudio stream after idle suspension")));
    hub->unsubscribe(subscription.id);
    hub->waitForPendingWork();
}

TEST_F(AudioStreamHubTest, IdleSuspensionDoesNothingWhileSomeoneListens)
{
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    const auto a = hub->subscribe([](const AudioBuffer&) {});
    hub->waitForPendingWork();
    hub->unsubscribe(a.id); // armed
    // A live subscriber arriving cancels it; time passing changes nothing.
    const auto b = hub->addLiveSubscriber([](const AudioBuffer&) {});
    hub->waitForPendingWork();
    clock->advance(301s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hub->isRunning());
    hub->unsubscribe(b);
    hub->waitForPendingWork();
    EXPECT_TRUE(hub->isIdleSuspensionArmed());
}

TEST_F(AudioStreamHubTest, FailedStartsAreRetriedAfterTheSleepsAndTheThirdFailureIsCapturedOnce)
{
    using Stage = AudioInputStream::Stage;
    struct Case {
        const char* name;
        int failedOpens;
        int failedStarts;
        bool starts;
    };
    for (const Case c : {Case{"set-up fails twice", 2, 0, true}, Case{"set-up then start fail", 1, 1, true},
                         Case{"set-up fails three times", 3, 0, false}, Case{"start fails three times", 0, 3, false}}) {
        SCOPED_TRACE(c.name);
        hub = std::make_unique<AudioStreamHub>();
        reporter.clear();
        log.clear();
        if (c.failedOpens > 0)
            hardware.failNextOpens(c.failedOpens, {Stage::device, -2});
        if (c.failedStarts > 0)
            hardware.failNextStarts(c.failedStarts, {Stage::start, -3});

        // The start and its sleeps run on the stream's control queue; the caller does not wait for
        // them, and the test moves the clock from here.
        hub->ensureRunning();
        EXPECT_FALSE(hub->isRunning());
        bool sleptAsExpected = true;
        for (const auto& [attempt, sleep] : {std::pair{2, 150ms}, std::pair{3, 300ms}}) {
            const QString retry = QStringLiteral("PulseAudio stream start retry %1/3").arg(attempt);
            if (!test::waitUntil([&] { return log.messages("AudioStreamHub").contains(retry); })
                || !clock->waitForSleepers(1)) {
                sleptAsExpected = false;
                break;
            }
            clock->advance(sleep - 1ms);
            EXPECT_EQ(clock->sleepingThreads(), 1) << "woke before " << sleep.count() << " ms";
            clock->advance(1ms);
        }
        if (!sleptAsExpected)
            clock->advance(10s); // let the starter finish before failing
        hub->waitForPendingWork();
        ASSERT_TRUE(sleptAsExpected);

        const QStringList lines = log.messages("AudioStreamHub");
        EXPECT_TRUE(lines.contains(QStringLiteral("PulseAudio stream start retry 2/3")));
        EXPECT_TRUE(lines.contains(QStringLiteral("PulseAudio stream start retry 3/3")));
        EXPECT_EQ(hub->isRunning(), c.starts);
        if (c.starts) {
            EXPECT_EQ(hub->currentDeviceID(), usbMic);
            const auto started = reporter.breadcrumbs(QStringLiteral("audio.hub"));
            ASSERT_FALSE(started.isEmpty());
            EXPECT_EQ(started.last().message, QStringLiteral("Started"));
            EXPECT_EQ(started.last().data.value(QStringLiteral("attempt")).toInt(), 3);
            EXPECT_EQ(started.last().data.value(QStringLiteral("deviceID")).toUInt(), usbMic);
            EXPECT_TRUE(reporter.capturedErrors().isEmpty());
            EXPECT_TRUE(feed(1));
        } else {
            EXPECT_EQ(hub->currentDeviceID(), 0u);
            EXPECT_EQ(hardware.streamsRunning(), 0);
            const auto errors = reporter.capturedErrors();
            ASSERT_EQ(errors.size(), 1);
            EXPECT_EQ(errors[0].contextName, QStringLiteral("audio"));
            EXPECT_EQ(errors[0].context.value(QStringLiteral("component")).toString(), QStringLiteral("AudioStreamHub"));
            EXPECT_EQ(errors[0].context.value(QStringLiteral("deviceID")).toUInt(), usbMic);
            EXPECT_EQ(lines.filter(QStringLiteral("AudioStreamHub failed to start after 3 attempts: ")).size(), 1);
        }
        hub->stop();
    }
}

TEST_F(AudioStreamHubTest, SubscribersAreTakenAtOnceWhileAStartWaitsBetweenItsAttempts)
{
    using Stage = AudioInputStream::Stage;
    hardware.failNextOpens(1, {Stage::device, -2});
    hub->ensureRunning();
    // The control queue sleeps before its second attempt; nobody else waits for it.
    ASSERT_TRUE(clock->waitForSleepers(1));
    BufferCollector collector;
    std::atomic<bool> subscribed{false};
    std::optional<AudioStreamHub::SubscriberID> id;
    std::thread caller([&] {
        id = hub->subscribe(collector.handler()).id;
        subscribed.store(true);
    });
    const bool returned = test::waitUntil([&] { return subscribed.load(); });
    clock->advance(150ms); // the second attempt, whether or not the subscription waited for it
    caller.join();
    ASSERT_TRUE(returned) << "the subscription waited for the start";
    EXPECT_EQ(hub->subscriberCount(), 1);

    ASSERT_TRUE(feed(2));
    EXPECT_TRUE(hub->isRunning());
    EXPECT_EQ(collector.count(), 2u);
    hub->unsubscribe(*id);
}

TEST_F(AudioStreamHubTest, PeakLevelIsTheLoudestBufferSinceTheLastReadAndIsConsumed)
{
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    EXPECT_EQ(hub->consumePeakLevel(), 0.0f);
    ASSERT_TRUE(feedConstant(float(std::pow(10.0, -35.0 / 20.0))));
    ASSERT_TRUE(feedConstant(float(std::pow(10.0, -65.0 / 20.0))));
    EXPECT_NEAR(hub->consumePeakLevel(), 0.5f, 1e-4);
    EXPECT_EQ(hub->consumePeakLevel(), 0.0f);
    ASSERT_TRUE(feedConstant(float(std::pow(10.0, -5.0 / 20.0))));
    EXPECT_NEAR(hub->consumePeakLevel(), 1.0f, 1e-4);
}

TEST_F(AudioStreamHubTest, ADeviceChangeMidCaptureMovesTheStreamAndBuffersKeepComing)
{
    // Without "alwaysListening" the stream follows devices from its first start on.
    BufferCollector collector;
    const auto subscription = hub->subscribe(collector.handler());
    hub->waitForPendingWork();
    ASSERT_TRUE(feed(3, usbMic));
    hardware.setDefaultInputDeviceId(headset);
    ASSERT_TRUE(test::waitUntil([&] { return hub->currentDeviceID() == headset; }));
    EXPECT_EQ(hardware.streamsRunning(), 1);
    EXPECT_FALSE(feed(1, usbMic)) << "the old device's stream is closed";
    ASSERT_TRUE(feed(4, headset));
    EXPECT_EQ(collector.count(), 7u);

    const auto crumbs = reporter.breadcrumbs(QStringLiteral("audio.hub"));
    const auto switched = std::find_if(crumbs.begin(), crumbs.end(), [](const auto& crumb) {
        return crumb.message == QStringLiteral("Device switch: Headset");
    });
    ASSERT_NE(switched, crumbs.end());
    EXPECT_EQ(switched->data.value(QStringLiteral("deviceID")).toUInt(), headset);
    EXPECT_TRUE(switched->data.value(QStringLiteral("isBluetooth")).toBool());
    EXPECT_TRUE(log.messages("AudioStreamHub").contains(QStringLiteral("Effective device changed: 7 → 8")));
    hub->unsubscribe(subscription.id);
    hub->waitForPendingWork();
}

TEST_F(AudioStreamHubTest, ANotificationThatKeepsTheEffectiveDeviceDoesNothing)
{
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    const int created = hardware.streamsCreated();
    NotificationCenter::defaultCenter().post(AudioDeviceManager::devicesDidChangeNotification);
    EXPECT_EQ(hardware.streamsCreated(), created);
    EXPECT_EQ(hub->currentDeviceID(), usbMic);
}

TEST_F(AudioStreamHubTest, AStoppedStreamReopensOnADeviceChangeOnlyForSomeone)
{
    // Turned off with nobody listening: a device change does not reopen the microphone.
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    setAlwaysListening(false);
    hub->stop();
    hub->waitForPendingWork();
    EXPECT_EQ(hub->ringBuffer().totalFrames(), 0);
    hardware.setDefaultInputDeviceId(headset);
    QCoreApplication::processEvents();
    EXPECT_FALSE(hub->isRunning());
    EXPECT_EQ(hardware.streamsRunning(), 0);

    // Stopped with a subscriber still registered: it gets the new device's audio.
    BufferCollector collector;
    const auto id = hub->addLiveSubscriber(collector.handler());
    hub->waitForPendingWork();
    hub->stop();
    hub->waitForPendingWork();
    hardware.setDefaultInputDeviceId(usbMic);
    ASSERT_TRUE(test::waitUntil([&] { return hub->currentDeviceID() == usbMic; }));
    ASSERT_TRUE(feed(2));
    EXPECT_EQ(collector.count(), 2u);
    hub->unsubscribe(id);
    hub->waitForPendingWork();
    EXPECT_FALSE(hub->isRunning());

    // Suspended while always listening: it reopens, and suspends again when idle.
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    hub->unsubscribe(hub->addLiveSubscriber([](const AudioBuffer&) {}));
    hub->waitForPendingWork();
    clock->advance(300s);
    ASSERT_TRUE(test::waitUntil([&] { return !hub->isRunning(); }));
    hardware.setDefaultInputDeviceId(headset);
    ASSERT_TRUE(test::waitUntil([&] { return hub->currentDeviceID() == headset; }));
    // The reopened stream's suspension is armed on the GUI thread once the switch is done.
    EXPECT_TRUE(test::waitUntil([&] { return hub->isIdleSuspensionArmed(); }));
    clock->advance(300s);
    ASSERT_TRUE(test::waitUntil([&] { return !hub->isRunning(); }));
}

TEST_F(AudioStreamHubTest, WithoutALiveDeviceSubscribersWaitAndTheNextDeviceStartsTheStream)
{
    hardware.setDefaultInputDeviceId(0);
    hardware.setDevices({});
    setAlwaysListening(true);
    hub->ensureRunning();
    hub->waitForPendingWork();
    EXPECT_FALSE(hub->isRunning());
    EXPECT_TRUE(log.messages("AudioStreamHub").contains(QStringLiteral("Device 0 is not alive, deferring start")));

    BufferCollector collector;
    const auto subscription = hub->subscribe(collector.handler());
    hub->waitForPendingWork();
    EXPECT_TRUE(subscription.preRoll.empty());
    EXPECT_FALSE(hub->isRunning());
    EXPECT_TRUE(log.messages("AudioStreamHub").contains(QStringLiteral("Device 0 is not alive, cannot restart")));

    hardware.setDevices({AudioHardwareDevice{usbMic, QStringLiteral("usb-mic"), QStringLiteral("USB Mic"), true,
                                             AudioTransport::external}});
    hardware.setDefaultInputDeviceId(usbMic);
    ASSERT_TRUE(test::waitUntil([&] { return hub->isRunning(); }));
    ASSERT_TRUE(feed(2));
    EXPECT_EQ(collector.count(), 2u);

    // The device goes away: the stream stops, the subscriber stays.
    hardware.setDevices({});
    hardware.setDefaultInputDeviceId(0);
    ASSERT_TRUE(test::waitUntil([&] { return !hub->isRunning(); }));
    hub->waitForPendingWork();
    EXPECT_EQ(hub->subscriberCount(), 1);
    EXPECT_TRUE(log.messages("AudioStreamHub").contains(QStringLiteral("New device 0 is not alive after switch")));
    hub->unsubscribe(subscription.id);
    hub->waitForPendingWork();
}

TEST_F(AudioStreamHubTest, AHandlerMayUnsubscribeItselfAndTheStreamClosesWithoutDeadlock)
{
    std::optional<AudioStreamHub::SubscriberID> id;
    std::mutex idMutex;
    std::atomic<int> calls{0};
    {
        std::lock_guard lock(idMutex);
        id = hub->addLiveSubscriber([&](const AudioBuffer&) {
            ++calls;
            std::lock_guard idLock(idMutex);
            if (id)
                hub->unsubscribe(*id);
        });
    }
    ASSERT_TRUE(feed(1));
    ASSERT_TRUE(test::waitUntil([&] { return !hub->isRunning(); }));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(hardware.streamsRunning(), 0);
}
