// The practice dictation against real parts: speech from espeak-ng mixed with room noise played
// into a paced PulseAudio source (the test's microphone), the shared microphone stream with the
// real recorder and encoder, the real indicator panel on the X11 desktop of scripts/test-services,
// and the fake service as the service. Delays (the panel's fade, a held answer) run on the test clock.
#include "Features/Onboarding/OnboardingRecordingManager.h"

#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/SynthesizedAudio.h"
#include "AudioDevices/PulseTestServer.h"
#include "Desktop/DesktopTestSupport.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Features/Onboarding/PracticeRequests.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Indicator/RecordingIndicatorPanel.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"

#include <QTemporaryDir>

#include <atomic>

// Last: Xlib's macros clash with names in the headers above.
#include "Indicator/IndicatorXServer.h"

using namespace vantu;
using namespace vantu::test;
using namespace vantu::test::practice;
using namespace std::chrono_literals;

namespace {

using State = OnboardingRecordingManager::State;

const QString polishedText = QStringLiteral("Hello world, this is a practice.");
constexpr auto holdTime = 5s;

class OnboardingPracticeDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        VANTU_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(server.isOpen());
        ASSERT_TRUE(dir.isValid());
        UserDefaults& defaults = UserDefaults::standard();
        defaults.remove(SettingsKeys::speechLanguage.key());
        defaults.setBool(SettingsKeys::alwaysListening.key(), false);
        defaults.setBool(SettingsKeys::enableSoundEffects.key(), true);

        // The microphone: a paced source that records what is played into its sink. Names of its
        // own per test: a source of the same name can still be leaving the server.
        AudioDeviceManager::startListening();
        static int testNumber = 0;
        const QString suffix = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++testNumber);
        feedSink = QStringLiteral("vantu_practice_feed_") + suffix;
        sourceName = QStringLiteral("vantu_practice_mic_") + suffix;
        ASSERT_GE(pulse.loadPacedSource(feedSink, sourceName, 48000), 0);
        ASSERT_TRUE(waitUntil([&] { return AudioDeviceManager::deviceID(sourceName).has_value(); }));
        microphone = AudioDeviceManager::deviceID(sourceName).value_or(0);
        ASSERT_NE(microphone, 0u);
        AudioDeviceManager::selectDevice(microphone);
        ASSERT_EQ(AudioDeviceManager::effectiveInputDeviceID(), microphone);

        ASSERT_TRUE(service.start());
        routes.installOn(service);
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        client.setBaseURLProvider([this] { return service.baseUrl(); });
        keychain.save(QString::fromLatin1(routes.token), KeychainManager::Key::jwtToken);

        OnboardingRecordingManager::Collaborators collaborators;
        collaborators.client = &client;
        collaborators.playSound = [this](SoundEffectPlayer::Effect effect) { sounds << effect; };
        manager = std::make_unique<OnboardingRecordingManager>(std::move(collaborators));
        panel = dynamic_cast<RecordingIndicatorPanel*>(&manager->panel());
        ASSERT_NE(panel, nullptr);
        manager->setup(nullptr);
        window = panel->winId();
        ASSERT_FALSE(isViewable(window));
    }

    void TearDown() override
    {
        manager.reset();
        qunsetenv("VANTU_API_BASE_URL");
        UserDefaults::standard().remove(SettingsKeys::alwaysListening.key());
        UserDefaults::standard().remove(SettingsKeys::enableSoundEffects.key());
        if (!microphone)
            return;
        if (frameCounter)
            AudioStreamHub::shared().unsubscribe(*frameCounter);
        AudioStreamHub::shared().stop();
        // The stream closes on its control queue: done before the test's PulseAudio source goes.
        AudioStreamHub::shared().waitForPendingWork();
        AudioDeviceManager::selectDevice(std::nullopt);
    }

    bool isViewable(unsigned long id) const { return server.attributes(id).value_or(IndicatorXServer::Attributes{}).viewable; }

    // Plays `samples` into the microphone while the practice records, then lets half a second of
    // the source's own silence follow, so that all of it is captured.
    void speak(const std::vector<float>& samples)
    {
        std::atomic<qint64>& frames = capturedFrames;
        frameCounter = AudioStreamHub::shared().addLiveSubscriber(
            [&frames](const AudioBuffer& buffer) { frames += buffer.frameLength(); });
        // The player sends its audio without shared memory: PulseAudio 16 can abort on an assertion
        // when a client whose memfd blocks it still holds disconnects.
        qputenv("PULSE_MEMPOOL_DISABLE", "1");
        QProcess* player = PulseTestServer::play(feedSink, 48000, samples, dir, &processes);
        qunsetenv("PULSE_MEMPOOL_DISABLE");
        ASSERT_TRUE(player);
        ASSERT_TRUE(waitUntil([&] { return player->state() == QProcess::NotRunning; }, 60s));
        ASSERT_EQ(player->exitCode(), 0);
        const qint64 afterPlay = capturedFrames.load();
        ASSERT_TRUE(waitUntil([&] { return capturedFrames.load() >= afterPlay + 24000; }));
        AudioStreamHub::shared().unsubscribe(*std::exchange(frameCounter, std::nullopt));
    }

    // The panel's fade runs on the test clock: moved past it, the window must leave the screen.
    bool panelLeavesTheScreen()
    {
        clock->advance(1s);
        return waitUntil([&] { return !isViewable(window); });
    }

    // Record streams on the test's microphone.
    int recordStreamsOnTheMicrophone() const
    {
        const QStringList sources = PulseTestServer::pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                                        .split(u'\n', Qt::SkipEmptyParts);
        QString index;
        for (const QString& line : sources) {
            const QStringList fields = line.split(u'\t');
            if (fields.value(1) == sourceName)
                index = fields.value(0);
        }
        EXPECT_FALSE(index.isEmpty()) << "the test's source is gone";
        int count = 0;
        for (const QString& line : PulseTestServer::pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                                       .split(u'\n', Qt::SkipEmptyParts)) {
            if (line.split(u'\t').value(1) == index)
                ++count;
        }
        return count;
    }

    bool laterRequestIsMarked()
    {
        run(client.syncPull(std::nullopt));
        const QList<RecordedRequest> pulls = service.requests("GET", syncPullPath);
        return !pulls.isEmpty() && isMarkedOnboarding(pulls.last());
    }

    // Must be destroyed last: unloads the test source.
    PulseTestServer pulse;
    ScopedTestClock clock;
    IndicatorXServer server;
    QTemporaryDir dir;
    QObject processes;
    QString feedSink;
    QString sourceName;
    quint32 microphone = 0;
    std::atomic<qint64> capturedFrames{0};
    std::optional<AudioStreamHub::SubscriberID> frameCounter;

    FakeService service;
    VantuServiceRoutes routes;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.practice-desktop-tests")};
    VantuAPIClient client{keychain};

    QList<SoundEffectPlayer::Effect> sounds;
    std::unique_ptr<OnboardingRecordingManager> manager;
    RecordingIndicatorPanel* panel = nullptr; // the manager's
    unsigned long window = 0;
};

TEST_F(OnboardingPracticeDesktopTest, APracticeOnTheMicrophoneEndsWithThePolishedTextAndOnboardingTrafficOnlyWhileItRuns)
{
    service.enqueue("POST", transcribePath,
                    transcriptAnswer(QStringLiteral("hello world this is a practice")).withDelay(holdTime));
    service.enqueue("POST", polishPath, polishAnswer(polishedText));

    run(manager->startRecording());
    ASSERT_EQ(manager->state(), State::recording());
    EXPECT_TRUE(waitUntil([&] { return isViewable(window); })) << "the panel did not show while recording";
    EXPECT_EQ(panel->viewModel().state(), RecordingState::recording());

    // As a microphone hears it in an ordinary room: the phrase 15 dB above steady background noise.
    const std::vector<float> words = speechSamples(QStringLiteral("hello world this is a practice"));
    ASSERT_GT(words.size(), 48000u) << "espeak-ng or sox failed";
    const std::vector<float> clean = concatenated({silence(24000), words, silence(24000)});
    speak(mixedAtSnr(clean, pinkNoise(clean.size()), 15.0));

    auto stopped = std::make_shared<Outcome<void>>();
    (void)collect(manager->stopRecording(), stopped);
    EXPECT_EQ(manager->state(), State::processing());
    // While the service holds the transcription, the client's other requests are marked too.
    ASSERT_TRUE(waitUntil([&] { return service.requests("POST", transcribePath).size() == 1; }, 60s))
        << "no transcription request; state " << int(manager->state().kind());
    EXPECT_TRUE(client.isOnboarding());
    EXPECT_TRUE(laterRequestIsMarked());
    clock->advance(holdTime);
    ASSERT_TRUE(waitUntil([&] { return stopped->done; }, 60s));

    EXPECT_EQ(manager->state(), State::completed(polishedText));
    const RecordedRequest upload = service.requests("POST", transcribePath).first();
    EXPECT_TRUE(isMarkedOnboarding(upload));
    EXPECT_EQ(formField(upload, "language"), QByteArray("zh"));
    EXPECT_TRUE(upload.body.contains("filename=\"audio.ogg\"\r\nContent-Type: audio/ogg\r\n\r\nOggS"));
    const QList<RecordedRequest> polishes = service.requests("POST", polishPath);
    ASSERT_EQ(polishes.size(), 1);
    EXPECT_TRUE(isMarkedOnboarding(polishes.first()));
    EXPECT_EQ(jsonBody(polishes.first()).value("language").toString(), QStringLiteral("zh-TW"));
    EXPECT_EQ(sounds, (QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::recordingStart,
                                                        SoundEffectPlayer::Effect::recordingStop}));

    EXPECT_TRUE(panelLeavesTheScreen());
    EXPECT_FALSE(client.isOnboarding());
    EXPECT_FALSE(laterRequestIsMarked());
}

TEST_F(OnboardingPracticeDesktopTest, RoomNoiseWithoutSpeechEndsInNoSpeechWithNothingSent)
{
    run(manager->startRecording());
    ASSERT_EQ(manager->state(), State::recording());
    ASSERT_TRUE(waitUntil([&] { return isViewable(window); }));
    speak(pinkNoise(48000 * 2, 0.01f));
    run(manager->stopRecording());

    EXPECT_EQ(manager->state(), State::error(QStringLiteral("沒有偵測到語音")));
    EXPECT_TRUE(service.requests("POST", transcribePath).isEmpty());
    EXPECT_TRUE(service.requests("POST", polishPath).isEmpty());
    EXPECT_FALSE(client.isOnboarding());
    EXPECT_TRUE(panelLeavesTheScreen());
}

TEST_F(OnboardingPracticeDesktopTest, DestroyingTheManagerWhileRecordingLeavesNoRecordStreamAndNoPanel)
{
    run(manager->startRecording());
    ASSERT_EQ(manager->state(), State::recording());
    ASSERT_TRUE(waitUntil([&] { return recordStreamsOnTheMicrophone() == 1; })) << "the capture did not open its stream";
    ASSERT_TRUE(waitUntil([&] { return isViewable(window); }));

    manager.reset();
    EXPECT_TRUE(waitUntil([&] { return recordStreamsOnTheMicrophone() == 0; })) << "a record stream outlived the practice";
    EXPECT_TRUE(waitUntil([&] { return !isViewable(window); })) << "the panel outlived the practice";
}

} // namespace
