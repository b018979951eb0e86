// The shared microphone stream and the recorder on a real PulseAudio server: the record stream
// opens and closes with the subscriptions, and speech played into a paced source becomes an
// Ogg/Opus recording that opusdec decodes.
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioRecorder.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/SynthesizedAudio.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "PulseTestServer.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace vantu;
using test::PulseTestServer;

namespace {

class PulseStreamHubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_PULSEAUDIO();
        AudioDeviceManager::startListening();
        UserDefaults::standard().remove(SettingsKeys::alwaysListening.key());
        ASSERT_TRUE(dir.isValid());
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        feedSink = QStringLiteral("vantu_hub_feed_") + suffix;
        const QString source = QStringLiteral("vantu_hub_mic_") + suffix;
        ASSERT_GE(server.loadPacedSource(feedSink, source, 48000), 0);
        ASSERT_TRUE(test::waitUntil([&] { return AudioDeviceManager::deviceID(source).has_value(); }));
        device = AudioDeviceManager::deviceID(source).value_or(0);
        AudioDeviceManager::selectDevice(device);
        ASSERT_EQ(AudioDeviceManager::effectiveInputDeviceID(), device);
        hub = std::make_unique<AudioStreamHub>();
    }
    void TearDown() override
    {
        hub.reset();
        AudioDeviceManager::selectDevice(std::nullopt);
        UserDefaults::standard().remove(SettingsKeys::alwaysListening.key());
    }

    // Record streams on the server's sources (one line each).
    static int sourceOutputs()
    {
        return int(PulseTestServer::pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                       .size());
    }

    PulseTestServer server;
    QTemporaryDir dir;
    QObject processes;
    QString feedSink;
    quint32 device = 0;
    std::unique_ptr<AudioStreamHub> hub;
};

} // namespace

TEST_F(PulseStreamHubTest, TheRecordStreamOpensWithTheFirstSubscriberAndClosesWithTheLastUnlessAlwaysListening)
{
    const int before = sourceOutputs();
    const auto subscription = hub->subscribe([](const AudioBuffer&) {});
    EXPECT_TRUE(test::waitUntil([&] { return sourceOutputs() == before + 1; }));
    const auto second = hub->addLiveSubscriber([](const AudioBuffer&) {});
    EXPECT_EQ(sourceOutputs(), before + 1) << "one record stream for every subscriber";
    hub->unsubscribe(subscription.id);
    hub->unsubscribe(second);
    EXPECT_TRUE(test::waitUntil([&] { return sourceOutputs() == before; }));

    UserDefaults::standard().setBool(SettingsKeys::alwaysListening.key(), true);
    hub->ensureRunning();
    EXPECT_TRUE(test::waitUntil([&] { return sourceOutputs() == before + 1; }));
    hub->unsubscribe(hub->subscribe([](const AudioBuffer&) {}).id);
    EXPECT_EQ(sourceOutputs(), before + 1) << "kept open between dictations";
    hub->stop();
    EXPECT_TRUE(test::waitUntil([&] { return sourceOutputs() == before; }));
}

TEST_F(PulseStreamHubTest, SpeechIntoThePacedSourceBecomesAnOpusRecordingThatDecodesToItsLength)
{
    const std::vector<float> words = test::speechSamples(QStringLiteral("Please send the quarterly report to the team by Friday."));
    ASSERT_GT(words.size(), 48000u) << "espeak-ng or sox failed";
    // As a microphone hears it: in a quiet room, with a moment before and after.
    const std::vector<float> speech = test::concatenated(
        {test::roomSilence(24000, 1), test::withRoomNoise(words), test::roomSilence(48000, 2)});
    const double speechSeconds = test::loudSpanSeconds(speech);

    std::atomic<qint64> capturedFrames{0};
    const auto counter = hub->addLiveSubscriber([&](const AudioBuffer& buffer) { capturedFrames += buffer.frameLength(); });
    AudioRecorder recorder(*hub);
    recorder.startCapture();
    ASSERT_TRUE(test::waitUntil([&] { return hub->isRunning(); }));

    QProcess* player = PulseTestServer::play(feedSink, 48000, speech, dir, &processes);
    ASSERT_TRUE(player);
    ASSERT_TRUE(test::waitUntil([&] { return player->state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
    EXPECT_EQ(player->exitCode(), 0);
    // Half a second of the source's silence after the speech.
    const qint64 afterPlay = capturedFrames.load();
    ASSERT_TRUE(test::waitUntil([&] { return capturedFrames.load() >= afterPlay + 24000; }));
    const auto audio = recorder.stopCapture();
    hub->unsubscribe(counter);
    ASSERT_TRUE(audio);
    EXPECT_GE(audio->probabilities.size() * 480, speech.size());

    const AudioEncodeOutcome outcome = AudioRecorder::encode(*audio);
    ASSERT_EQ(outcome.kind, AudioEncodeOutcome::Kind::success);
    ASSERT_TRUE(outcome.result.sttData.startsWith("OggS"));
    const QString opus = dir.filePath(QStringLiteral("dictation.opus"));
    const QString wav = dir.filePath(QStringLiteral("decoded.wav"));
    QFile file(opus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(outcome.result.sttData);
    file.close();
    const test::ToolResult decoded = test::runTool(QStringLiteral("opusdec"), {QStringLiteral("--rate"), QStringLiteral("48000"), opus, wav});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    QFile output(wav);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    // 16-bit mono WAV: everything after the 44-byte header is samples.
    const double decodedSeconds = double(output.size() - 44) / 2.0 / 48000.0;
    // The voice detector needs a few frames after the first sound, and a paced null sink may drop
    // the first block: up to 150 ms of the onset may fall outside.
    EXPECT_GE(decodedSeconds, speechSeconds - 0.15) << "the recording cuts the speech";
    EXPECT_LE(decodedSeconds, double(capturedFrames.load()) / 48000.0 + 0.1);
}
