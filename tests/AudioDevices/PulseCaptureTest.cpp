// The capture unit on a real PulseAudio server: a paced test source (a null sink that audio is
// played into, recorded through a remap source of its monitor) at 44.1 and 48 kHz.
#include "Audio/AUHALError.h"
#include "Audio/AUHALInputRecorder.h"
#include "Audio/AudioDeviceManager.h"
#include "PulseTestServer.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <random>

using namespace vantu;
using test::PulseTestServer;

namespace {

struct Capture {
    std::mutex mutex;
    std::vector<float> samples;
    std::vector<AudioFormat> formats;
    qsizetype longestBuffer = 0;

    AUHALInputRecorder::BufferHandler handler()
    {
        return [this](const AudioBuffer& buffer) {
            std::lock_guard lock(mutex);
            samples.insert(samples.end(), buffer.samples().begin(), buffer.samples().end());
            formats.push_back(buffer.format());
            longestBuffer = std::max(longestBuffer, buffer.frameLength());
        };
    }
    // [first, last] index of samples louder than `threshold`; {-1, -1} when none.
    std::pair<qsizetype, qsizetype> loudRange(float threshold = 0.01f)
    {
        std::lock_guard lock(mutex);
        qsizetype first = -1, last = -1;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) > threshold) {
                if (first < 0)
                    first = qsizetype(i);
                last = qsizetype(i);
            }
        }
        return {first, last};
    }
    qsizetype size()
    {
        std::lock_guard lock(mutex);
        return qsizetype(samples.size());
    }
};

class PulseCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_PULSEAUDIO();
        AudioDeviceManager::startListening();
        suffix = QString::number(QCoreApplication::applicationPid());
        ASSERT_TRUE(dir.isValid());
    }

    // Loads a paced source at `rate`; returns its device id.
    quint32 pacedSource(const QString& base, int rate)
    {
        feedSink = base + QStringLiteral("_feed_") + suffix;
        const QString source = base + QLatin1Char('_') + suffix;
        if (server.loadPacedSource(feedSink, source, rate) < 0)
            return 0;
        test::waitUntil([&] { return AudioDeviceManager::deviceID(source).has_value(); });
        return AudioDeviceManager::deviceID(source).value_or(0);
    }

    // Plays the samples and waits until they were captured and followed by 100 ms of silence.
    bool playAndCapture(const std::vector<float>& samples, int rate, Capture& capture)
    {
        QProcess* player = PulseTestServer::play(feedSink, rate, samples, dir, &processes);
        if (!player)
            return false;
        const bool played = test::waitUntil([&] { return player->state() == QProcess::NotRunning; }, std::chrono::seconds(30));
        const bool captured = test::waitUntil([&] {
            const auto [first, last] = capture.loudRange();
            return first >= 0 && capture.size() - last > 4800;
        }, std::chrono::seconds(20));
        return played && player->exitCode() == 0 && captured;
    }

    PulseTestServer server;
    QString suffix;
    QString feedSink;
    QTemporaryDir dir;
    QObject processes;
};

} // namespace

TEST_F(PulseCaptureTest, SineAt44100ArrivesAs48kHzMonoOfTheRightPitchAndLength)
{
    const quint32 device = pacedSource(QStringLiteral("vantu_cap44"), 44100);
    ASSERT_NE(device, 0u);
    AUHALInputRecorder recorder;
    recorder.setup(device);
    ASSERT_TRUE(recorder.nativeFormat());
    EXPECT_EQ(recorder.nativeFormat()->sampleRate, 44100.0);
    EXPECT_TRUE(recorder.hasConverter());
    EXPECT_EQ(recorder.renderBufferCapacity(), 4410);
    Capture capture;
    recorder.setOnBuffer(capture.handler());
    recorder.start();

    std::vector<float> sine(44100);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 44100.0));
    ASSERT_TRUE(playAndCapture(sine, 44100, capture));
    recorder.teardown();

    std::lock_guard lock(capture.mutex);
    for (const AudioFormat& format : capture.formats)
        EXPECT_EQ(format, AudioFormat::processingFormat());
    qsizetype first = -1, last = -1;
    for (size_t i = 0; i < capture.samples.size(); ++i) {
        if (std::fabs(capture.samples[i]) > 0.01f) {
            if (first < 0)
                first = qsizetype(i);
            last = qsizetype(i);
        }
    }
    // One second of audio at 48 kHz, within one buffer, beside the first block that the server
    // drops when audio starts into an idle null sink (at most one more buffer).
    EXPECT_LE(double(last - first + 1), 48000.0 + double(capture.longestBuffer));
    EXPECT_GE(double(last - first + 1), 48000.0 - 2.0 * double(capture.longestBuffer));
    int crossings = 0;
    const qsizetype from = first + 4800, to = last - 4800;
    for (qsizetype i = from + 1; i < to; ++i) {
        if (capture.samples[size_t(i) - 1] < 0 && capture.samples[size_t(i)] >= 0)
            ++crossings;
    }
    EXPECT_NEAR(crossings / (double(to - from) / 48000.0), 1000.0, 5.0);
}

TEST_F(PulseCaptureTest, At48kHzNoConverterExistsAndSamplesArriveUnchanged)
{
    const quint32 device = pacedSource(QStringLiteral("vantu_cap48"), 48000);
    ASSERT_NE(device, 0u);
    AUHALInputRecorder recorder;
    recorder.setup(device);
    EXPECT_EQ(recorder.nativeFormat()->sampleRate, 48000.0);
    EXPECT_FALSE(recorder.hasConverter());
    EXPECT_EQ(recorder.renderBufferCapacity(), 4800);
    Capture capture;
    recorder.setOnBuffer(capture.handler());
    recorder.start();

    std::mt19937 random(7);
    std::uniform_real_distribution<float> amplitude(0.05f, 0.5f);
    std::vector<float> noise(24000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (i % 2 ? 1.0f : -1.0f) * amplitude(random);
    ASSERT_TRUE(playAndCapture(noise, 48000, capture));
    recorder.teardown();

    const auto [first, last] = capture.loudRange();
    std::lock_guard lock(capture.mutex);
    ASSERT_GE(first, 0);
    // The server drops the first block played into an idle null sink (parec sees the same): the
    // capture holds the rest of the played samples, bit for bit, without a gap.
    const auto start = std::find(noise.begin(), noise.end(), capture.samples[size_t(first)]);
    ASSERT_NE(start, noise.end());
    EXPECT_LE(start - noise.begin(), 960);
    ASSERT_EQ(last - first + 1, noise.end() - start);
    EXPECT_TRUE(std::equal(start, noise.end(), capture.samples.begin() + first));
    for (const AudioFormat& format : capture.formats)
        EXPECT_EQ(format, AudioFormat::processingFormat());
}

TEST_F(PulseCaptureTest, StartBeforeSetupAndSetupOnAMissingDeviceThrowTheirErrors)
{
    AUHALInputRecorder recorder;
    try {
        recorder.start();
        ADD_FAILURE() << "start before set-up did not fail";
    } catch (const AUHALError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("PulseAudio stream not set up"));
    }
    try {
        recorder.setup(0x7fff0000);
        ADD_FAILURE() << "set-up on a missing device did not fail";
    } catch (const AUHALError& error) {
        EXPECT_EQ(error.kind(), AUHALError::Kind::setDeviceFailed);
        EXPECT_EQ(error.description(), QStringLiteral("Failed to set PulseAudio stream device: 5 (No such entity)"));
    }
    EXPECT_FALSE(recorder.isSetUp());
    recorder.teardown();
    recorder.teardown();
}

TEST_F(PulseCaptureTest, StartAndTeardownInALoopWhileBuffersFlowDeliverNothingAfterTeardown)
{
    const quint32 device = pacedSource(QStringLiteral("vantu_loop"), 48000);
    ASSERT_NE(device, 0u);
    // Keep audio flowing into the source the whole time.
    std::vector<float> tone(48000 * 20, 0.0f);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / 48000.0));
    QProcess* player = PulseTestServer::play(feedSink, 48000, tone, dir, &processes);
    ASSERT_TRUE(player);

    std::atomic<int> late{0};
    int rounds = 0;
    for (int round = 0; round < 8; ++round) {
        AUHALInputRecorder recorder;
        recorder.setup(device);
        auto tornDown = std::make_shared<std::atomic<bool>>(false);
        auto buffers = std::make_shared<std::atomic<int>>(0);
        recorder.setOnBuffer([tornDown, buffers, &late](const AudioBuffer&) {
            if (tornDown->load())
                ++late;
            ++*buffers;
        });
        recorder.start();
        rounds += test::waitUntil([&] { return buffers->load() >= 3; }, std::chrono::seconds(10)) ? 1 : 0;
        recorder.teardown();
        tornDown->store(true);
    }
    player->kill();
    player->waitForFinished(5000);
    EXPECT_EQ(rounds, 8) << "buffers flowed in every round";
    EXPECT_EQ(late.load(), 0);
}
