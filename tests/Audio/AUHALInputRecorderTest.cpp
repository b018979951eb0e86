// The capture unit on a fake audio system: formats, conversion, splitting of long fragments,
// errors, and the sequencing of teardown against delivery.
#include "Audio/AUHALError.h"
#include "Audio/AUHALInputRecorder.h"
#include "Audio/SampleRateConverter.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Support/TestSupport.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

using namespace vantu;

namespace {

constexpr quint32 micID = 7;

// Collects delivered buffers from the processing queue.
using Collector = test::BufferCollector;

class AUHALInputRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CrashReporter::setShared(&reporter);
        hardware.setDevices({AudioHardwareDevice{micID, QStringLiteral("mic"), QStringLiteral("Mic"), true,
                                                 AudioTransport::external}});
    }

    std::vector<float> counting(qsizetype count, float start = 0)
    {
        std::vector<float> samples(static_cast<size_t>(count));
        for (qsizetype i = 0; i < count; ++i)
            samples[size_t(i)] = (start + float(i)) / 100000.0f;
        return samples;
    }

    void TearDown() override { CrashReporter::setShared(nullptr); }

    FakeAudioHardware hardware;
    FakeCrashReporter reporter;
};

} // namespace

TEST_F(AUHALInputRecorderTest, AtTheProcessingRateBuffersArriveUnchangedWithoutConverter)
{
    AUHALInputRecorder recorder(hardware);
    recorder.setup(micID);
    EXPECT_FALSE(recorder.hasConverter());
    EXPECT_EQ(recorder.renderBufferCapacity(), 4800);
    const auto crumbs = reporter.breadcrumbs(QStringLiteral("audio.auhal"));
    ASSERT_EQ(crumbs.size(), 1);
    EXPECT_EQ(crumbs[0].message, QStringLiteral("PulseAudio stream setup complete"));
    EXPECT_EQ(crumbs[0].data.value(QStringLiteral("deviceID")).toUInt(), micID);
    EXPECT_EQ(crumbs[0].data.value(QStringLiteral("nativeSampleRate")).toDouble(), 48000.0);
    EXPECT_EQ(crumbs[0].data.value(QStringLiteral("needsResample")), QVariant(false));
    Collector collector;
    recorder.setOnBuffer(collector.handler());
    recorder.start();

    const auto first = counting(480);
    const auto second = counting(512, 480);
    ASSERT_EQ(hardware.deliver(micID, first.data(), 480), 1);
    ASSERT_EQ(hardware.deliver(micID, second.data(), 512), 1);
    ASSERT_TRUE(test::waitUntil([&] { return collector.count() == 2; }));
    recorder.teardown();

    std::lock_guard lock(collector.mutex);
    EXPECT_EQ(collector.buffers[0].frameLength(), 480);
    EXPECT_EQ(collector.buffers[1].frameLength(), 512);
    for (const AudioBuffer& buffer : collector.buffers)
        EXPECT_EQ(buffer.format(), AudioFormat::processingFormat());
    std::vector<float> all(collector.buffers[0].samples().begin(), collector.buffers[0].samples().end());
    all.insert(all.end(), collector.buffers[1].samples().begin(), collector.buffers[1].samples().end());
    EXPECT_EQ(all, counting(992));
}

TEST_F(AUHALInputRecorderTest, FragmentsLongerThanTheRenderBufferAreSplitInOrderNotDropped)
{
    AUHALInputRecorder recorder(hardware);
    recorder.setup(micID);
    Collector collector;
    recorder.setOnBuffer(collector.handler());
    recorder.start();

    const auto samples = counting(10000);
    hardware.deliver(micID, samples.data(), 10000);
    ASSERT_TRUE(test::waitUntil([&] { return collector.count() == 3; }));
    recorder.teardown();
    std::lock_guard lock(collector.mutex);
    EXPECT_EQ(collector.buffers[0].frameLength(), 4800);
    EXPECT_EQ(collector.buffers[1].frameLength(), 4800);
    EXPECT_EQ(collector.buffers[2].frameLength(), 400);
    std::vector<float> all;
    for (const AudioBuffer& buffer : collector.buffers)
        all.insert(all.end(), buffer.samples().begin(), buffer.samples().end());
    EXPECT_EQ(all, samples);
}

TEST_F(AUHALInputRecorderTest, AnotherNativeRateIsConvertedTo48kHzWithTheRightLengthAndPitch)
{
    hardware.setNativeSampleRate(micID, 44100);
    AUHALInputRecorder recorder(hardware);
    recorder.setup(micID);
    EXPECT_TRUE(recorder.hasConverter());
    EXPECT_EQ(recorder.renderBufferCapacity(), 4410);
    EXPECT_EQ(reporter.breadcrumbs().value(0).data.value(QStringLiteral("needsResample")), QVariant(true));
    ASSERT_TRUE(recorder.nativeFormat());
    EXPECT_EQ(recorder.nativeFormat()->sampleRate, 44100.0);
    Collector collector;
    recorder.setOnBuffer(collector.handler());
    recorder.start();

    // One second of a 1 kHz sine in 512-frame fragments.
    std::vector<float> sine(44100);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 44100.0));
    size_t fragments = 0;
    for (size_t offset = 0; offset < sine.size(); offset += 512, ++fragments)
        hardware.deliver(micID, sine.data() + offset, qsizetype(std::min<size_t>(512, sine.size() - offset)));
    // Every fragment is queued once deliver() returns; a teardown drops what is still queued, so
    // let the queue run dry first.
    recorder.processingQueue().sync([] {});
    recorder.teardown();

    std::lock_guard lock(collector.mutex);
    size_t total = 0;
    for (const AudioBuffer& buffer : collector.buffers) {
        EXPECT_EQ(buffer.format(), AudioFormat::processingFormat());
        // 512 × 48000 ÷ 44100 = 557.28: at most 558 frames out of one fragment.
        EXPECT_LE(buffer.frameLength(), 558);
        EXPECT_LE(buffer.frameCapacity(), 558);
        total += size_t(buffer.frameLength());
    }
    EXPECT_NEAR(double(total), 48000.0, 600.0);
    std::vector<float> out;
    for (const AudioBuffer& buffer : collector.buffers)
        out.insert(out.end(), buffer.samples().begin(), buffer.samples().end());
    // Rising zero crossings over the middle half: 1000 per second.
    int crossings = 0;
    for (size_t i = out.size() / 4 + 1; i < out.size() * 3 / 4; ++i) {
        if (out[i - 1] < 0 && out[i] >= 0)
            ++crossings;
    }
    const double seconds = double(out.size() / 2) / 48000.0;
    EXPECT_NEAR(crossings / seconds, 1000.0, 10.0);
}

TEST_F(AUHALInputRecorderTest, ConvertBufferCapacityIsRatioTimesFramesTruncatedPlusOne)
{
    const std::vector<float> input(512, 0.25f);
    const AudioBuffer buffer = AudioBuffer::fromMono(input, AudioFormat{44100, 1});
    SampleRateConverter converter(44100, 48000);
    const auto converted = AUHALInputRecorder::convertBuffer(buffer, converter, AudioFormat::processingFormat());
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->frameCapacity(), 558);
    EXPECT_EQ(converted->sampleRate(), 48000.0);

    const auto copy = AUHALInputRecorder::copyPCMBuffer(buffer);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frameCapacity(), 512);
    EXPECT_EQ(std::vector<float>(copy->samples().begin(), copy->samples().end()), input);
    EXPECT_FALSE(AUHALInputRecorder::copyPCMBuffer(AudioBuffer()));
}

TEST_F(AUHALInputRecorderTest, ErrorsCarryTheirFixedTexts)
{
    using Kind = AUHALError::Kind;
    const struct {
        Kind kind;
        qint32 status;
        const char* text;
    } cases[] = {
        {Kind::instanceCreationFailed, 6, "PulseAudio stream instance creation failed: 6"},
        {Kind::enableInputFailed, -1, "Failed to enable PulseAudio stream input: -1"},
        {Kind::disableOutputFailed, 2, "Failed to disable PulseAudio stream output: 2"},
        {Kind::setDeviceFailed, 5, "Failed to set PulseAudio stream device: 5"},
        {Kind::getFormatFailed, 3, "Failed to get PulseAudio stream format: 3"},
        {Kind::setFormatFailed, 4, "Failed to set PulseAudio stream format: 4"},
        {Kind::setCallbackFailed, 7, "Failed to set PulseAudio stream callback: 7"},
        {Kind::initializeFailed, 8, "PulseAudio stream initialization failed: 8"},
        {Kind::startFailed, -10851, "PulseAudio stream start failed: -10851"},
        {Kind::componentNotFound, 0, "PulseAudio stream component not found"},
        {Kind::invalidFormat, 0, "Invalid native audio format"},
        {Kind::notSetUp, 0, "PulseAudio stream not set up"},
    };
    for (const auto& c : cases) {
        const AUHALError error(c.kind, c.status);
        EXPECT_EQ(error.description(), QString::fromUtf8(c.text));
        EXPECT_STREQ(error.what(), c.text);
    }
    // The audio system's own words for the status follow the number.
    EXPECT_EQ(AUHALError(Kind::setDeviceFailed, 5, QStringLiteral("No such entity")).description(),
              QStringLiteral("Failed to set PulseAudio stream device: 5 (No such entity)"));
    EXPECT_EQ(AUHALError(Kind::notSetUp, 0, QStringLiteral("ignored")).description(),
              QStringLiteral("PulseAudio stream not set up"));
}

TEST_F(AUHALInputRecorderTest, SetupAndStartFailuresThrowAndLeaveTheRecorderUnset)
{
    using Stage = AudioInputStream::Stage;
    using Kind = AUHALError::Kind;
    const struct {
        Stage stage;
        Kind kind;
    } cases[] = {
        {Stage::connect, Kind::instanceCreationFailed}, {Stage::device, Kind::setDeviceFailed},
        {Stage::format, Kind::getFormatFailed},         {Stage::stream, Kind::setFormatFailed},
        {Stage::initialize, Kind::initializeFailed},
    };
    for (const auto& c : cases) {
        hardware.failNextOpens(1, {c.stage, 9});
        AUHALInputRecorder recorder(hardware);
        try {
            recorder.setup(micID);
            ADD_FAILURE() << "set-up did not fail";
        } catch (const AUHALError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.status(), 9);
        }
        EXPECT_FALSE(recorder.isSetUp());
        EXPECT_THROW(recorder.start(), AUHALError);
    }

    AUHALInputRecorder missing(hardware);
    try {
        missing.setup(99);
        ADD_FAILURE() << "set-up on a missing device did not fail";
    } catch (const AUHALError& error) {
        EXPECT_EQ(error.kind(), Kind::setDeviceFailed);
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Failed to set PulseAudio stream device: ")));
    }

    AUHALInputRecorder notSetUp(hardware);
    try {
        notSetUp.start();
        ADD_FAILURE() << "start before set-up did not fail";
    } catch (const AUHALError& error) {
        EXPECT_EQ(error.kind(), Kind::notSetUp);
        EXPECT_EQ(error.description(), QStringLiteral("PulseAudio stream not set up"));
    }

    hardware.failNextStarts(1, {Stage::start, 11});
    AUHALInputRecorder failingStart(hardware);
    failingStart.setup(micID);
    try {
        failingStart.start();
        ADD_FAILURE() << "start did not fail";
    } catch (const AUHALError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("PulseAudio stream start failed: 11"));
    }
    failingStart.teardown();
    EXPECT_EQ(hardware.streamsRunning(), 0);
}

TEST_F(AUHALInputRecorderTest, TeardownTwiceOrWithoutSetupIsHarmless)
{
    AUHALInputRecorder never(hardware);
    never.teardown();
    never.teardown();

    AUHALInputRecorder recorder(hardware);
    recorder.setup(micID);
    recorder.start();
    EXPECT_EQ(hardware.streamsRunning(), 1);
    reporter.clear();
    recorder.teardown();
    EXPECT_EQ(reporter.calls(), QStringList{QStringLiteral("breadcrumb audio.auhal PulseAudio stream teardown")});
    EXPECT_FALSE(recorder.isSetUp());
    EXPECT_EQ(recorder.renderBufferCapacity(), 0);
    EXPECT_FALSE(recorder.nativeFormat());
    recorder.teardown();
    EXPECT_EQ(reporter.calls().size(), 1) << "a second teardown leaves no breadcrumb";
    EXPECT_EQ(hardware.streamsRunning(), 0);
}

TEST_F(AUHALInputRecorderTest, BuffersQueuedAtTeardownAreNotDelivered)
{
    AUHALInputRecorder recorder(hardware);
    recorder.setup(micID);
    std::mutex mutex;
    std::condition_variable condition;
    bool release = false;
    std::atomic<int> delivered{0};
    recorder.setOnBuffer([&](const AudioBuffer&) {
        ++delivered;
        std::unique_lock lock(mutex);
        condition.wait(lock, [&] { return release; });
    });
    recorder.start();

    const auto samples = counting(480);
    for (int i = 0; i < 5; ++i)
        hardware.deliver(micID, samples.data(), 480);
    ASSERT_TRUE(test::waitUntil([&] { return delivered.load() == 1; }));

    std::atomic<bool> tornDown{false};
    std::thread owner([&] {
        recorder.teardown();
        tornDown = true;
    });
    // The teardown waits for the delivery in progress.
    ASSERT_TRUE(test::waitUntil([&] { return hardware.streamsRunning() == 0; }));
    EXPECT_FALSE(tornDown.load());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    condition.notify_all();
    owner.join();
    EXPECT_TRUE(tornDown.load());
    EXPECT_EQ(delivered.load(), 1);
    EXPECT_EQ(hardware.deliver(micID, samples.data(), 480), 0);
}

TEST_F(AUHALInputRecorderTest, StartAndTeardownInALoopWhileBuffersFlowDeliverNothingAfterTeardown)
{
    std::atomic<bool> running{true};
    std::thread audioThread([&] {
        const std::vector<float> samples(480, 0.1f);
        while (running.load())
            hardware.deliver(micID, samples.data(), 480);
    });

    std::atomic<int> lateBuffers{0};
    int delivered = 0;
    for (int round = 0; round < 40; ++round) {
        AUHALInputRecorder recorder(hardware);
        recorder.setup(micID);
        auto tornDown = std::make_shared<std::atomic<bool>>(false);
        auto count = std::make_shared<std::atomic<int>>(0);
        recorder.setOnBuffer([tornDown, count, &lateBuffers](const AudioBuffer&) {
            if (tornDown->load())
                ++lateBuffers;
            ++*count;
        });
        recorder.start();
        test::waitUntil([&] { return count->load() > 0; }, std::chrono::seconds(5));
        recorder.teardown();
        tornDown->store(true);
        delivered += count->load();
    }
    running = false;
    audioThread.join();
    EXPECT_EQ(lateBuffers.load(), 0);
    EXPECT_GT(delivered, 0);
}
