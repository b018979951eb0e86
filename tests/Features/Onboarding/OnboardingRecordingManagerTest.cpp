// The practice dictation on fakes: the indicator panel and the recorder of Support/OrchestratorFakes.h,
// the permission probe's fake, a real store in a temporary folder, the test clock, and a service
// client of its own against the fake service. Sounds and the manager's log lines are recorded.
#include "Features/Onboarding/OnboardingRecordingManager.h"

#include "Dictation/CapturedLog.h"
#include "Dictation/Glossary.h"
#include "Dictation/PolishPrompts.h"
#include "Dictation/PolishService.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Features/Onboarding/PracticeRequests.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/PermissionProbe.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/OrchestratorFakes.h"
#include "Support/TaskOutcome.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace vantu::test::practice;
using namespace std::chrono_literals;

namespace {

using State = OnboardingRecordingManager::State;
using Effect = SoundEffectPlayer::Effect;

const QByteArray sttBytes("OggS practice upload", 20);
const QString polishedText = QStringLiteral("你好，這是一段練習。");
// The fake service holds a held answer this long on the test clock.
constexpr auto holdTime = 30s;

QString describeState(const State& state)
{
    static const char* const names[] = {"completed", "error", "idle", "recording", "processing", "micDenied"};
    QString text = QString::fromLatin1(names[int(state.kind())]);
    if (!state.text().isEmpty())
        text += QStringLiteral("(%1)").arg(state.text());
    return text;
}

} // namespace

namespace vantu {
void PrintTo(const OnboardingRecordingManager::State& state, std::ostream* out)
{
    *out << describeState(state).toStdString();
}
} // namespace vantu

namespace {

class OnboardingRecordingManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(storeDir.isValid());
        clearSettings();
        UserDefaults::standard().setBool(QStringLiteral("enableSoundEffects"), true);
        ASSERT_TRUE(service.start());
        routes.installOn(service);
        // The system dictionary's download, should the glossary ask for it, goes to the fake too.
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        client.setBaseURLProvider([this] { return service.baseUrl(); });
        keychain.save(QString::fromLatin1(routes.token), KeychainManager::Key::jwtToken);
        PermissionProbe::setShared(&permissions);
        container = std::make_unique<ModelContainer>(vantuSchema(), storeDir.filePath(QStringLiteral("vantu.store")));
        makeManager();
    }

    void TearDown() override
    {
        manager.reset();
        recorder->releaseEncoding();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        PermissionProbe::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
        clearSettings();
    }

    void makeManager()
    {
        manager.reset();
        recorder = std::make_shared<FakeDictationRecorder>();
        recorder->setOutcome(AudioEncodeOutcome::success({sttBytes, sttBytes}));
        OnboardingRecordingManager::Collaborators collaborators;
        collaborators.makePanel = [this]() -> std::unique_ptr<IndicatorPanel> {
            auto fake = std::make_unique<FakeIndicatorPanel>();
            panel = fake.get();
            return fake;
        };
        collaborators.recorder = recorder;
        collaborators.client = &client;
        collaborators.playSound = [this](Effect effect) { sounds << effect; };
        collaborators.peakLevel = [] { return 0.25f; };
        manager = std::make_unique<OnboardingRecordingManager>(std::move(collaborators));
        states.clear();
        OnboardingRecordingManager* const observed = manager.get();
        QObject::connect(observed, &OnboardingRecordingManager::stateChanged, observed,
                         [this, observed] { states << observed->state(); });
    }

    // The answers of the next transcription and polish.
    void answer(const QString& transcript, const QString& polished = polishedText)
    {
        service.enqueue("POST", transcribePath, transcriptAnswer(transcript));
        service.enqueue("POST", polishPath, polishAnswer(polished));
    }

    void start() { run(manager->startRecording()); }
    // Stops and waits until the processing has ended.
    void stop() { run(manager->stopRecording()); }
    void practice()
    {
        start();
        ASSERT_EQ(manager->state(), State::recording());
        stop();
    }

    // A request sent by the client now, after whatever the test did: whether it is marked.
    bool laterRequestIsMarked()
    {
        const int before = int(service.requests("GET", syncPullPath).size());
        run(client.syncPull(std::nullopt));
        const QList<RecordedRequest> pulls = service.requests("GET", syncPullPath);
        EXPECT_EQ(pulls.size(), before + 1);
        return !pulls.isEmpty() && isMarkedOnboarding(pulls.last());
    }

    QList<RecordedRequest> dictationRequests() const
    {
        return service.requests("POST", transcribePath) + service.requests("POST", polishPath);
    }

    QStringList managerLog() const { return log.messages(QStringLiteral("OnboardingRecording")); }

    static void clearSettings()
    {
        UserDefaults& defaults = UserDefaults::standard();
        const QStringList keys = defaults.storedValues().keys();
        for (const QString& key : keys)
            defaults.remove(key);
    }

    CapturedLog log;
    ScopedTestClock clock;
    QTemporaryDir storeDir;
    FakeService service;
    VantuServiceRoutes routes;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.practice-tests")};
    VantuAPIClient client{keychain};
    FakePermissionProbe permissions;
    std::unique_ptr<ModelContainer> container;

    QList<Effect> sounds;
    QList<State> states;
    FakeIndicatorPanel* panel = nullptr; // owned by the manager
    std::shared_ptr<FakeDictationRecorder> recorder;
    std::unique_ptr<OnboardingRecordingManager> manager;
};

TEST_F(OnboardingRecordingManagerTest, APracticeRecordsThenProcessesAndEndsWithThePolishedText)
{
    answer(QStringLiteral("你好 這是一段練習"));
    practice();

    EXPECT_EQ(states, (QList<State>{State::recording(), State::processing(), State::completed(polishedText)}));
    EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("showRecording"), QStringLiteral("hide:animated")}));
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(panel->model.events, (QStringList{QStringLiteral("state:recording"), QStringLiteral("state:processing"),
                                                QStringLiteral("state:idle")}));
    EXPECT_EQ(sounds, (QList<Effect>{Effect::recordingStart, Effect::recordingStop}));
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_FALSE(recorder->capturing);

    // The upload is the encoder's output; both requests are onboarding traffic, nothing later is.
    const QList<RecordedRequest> uploads = service.requests("POST", transcribePath);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_TRUE(uploads.first().body.contains(sttBytes));
    EXPECT_TRUE(isMarkedOnboarding(uploads.first()));
    const QList<RecordedRequest> polishes = service.requests("POST", polishPath);
    ASSERT_EQ(polishes.size(), 1);
    EXPECT_TRUE(isMarkedOnboarding(polishes.first()));
    EXPECT_FALSE(client.isOnboarding());
    EXPECT_FALSE(laterRequestIsMarked());

    EXPECT_EQ(managerLog(), (QStringList{QStringLiteral("Onboarding recording started"),
                                         QStringLiteral("Audio encoded: %1 bytes").arg(sttBytes.size()),
                                         QStringLiteral("Onboarding practice completed: <private>")}));
}

// The stored speech language decides the transcription's language (its first two letters) and the
// polish language (Traditional Chinese for every Chinese one). Without the store the requests carry
// no vocabulary at all.
TEST_F(OnboardingRecordingManagerTest, TheSpeechLanguageSetsBothRequestLanguagesAndNoStoreMeansNoVocabulary)
{
    struct Case {
        std::optional<QString> stored;
        QByteArray transcriptionLanguage;
        QString polishLanguage;
    };
    const QList<Case> cases{
        {std::nullopt, "zh", QStringLiteral("zh-TW")},
        {QStringLiteral("en-GB"), "en", QStringLiteral("en-GB")},
        {QStringLiteral("zh-HK"), "zh", QStringLiteral("zh-TW")},
        {QStringLiteral("ja"), "ja", QStringLiteral("ja")},
    };
    const QString transcript = QStringLiteral(" practice words \n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(QStringLiteral("<none>")).toStdString());
        if (c.stored)
            UserDefaults::standard().setString(QStringLiteral("speechLanguage"), *c.stored);
        else
            UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
        service.clearRequests();
        answer(transcript);
        practice();
        EXPECT_EQ(manager->state(), State::completed(polishedText));

        const QList<RecordedRequest> uploads = service.requests("POST", transcribePath);
        ASSERT_EQ(uploads.size(), 1);
        EXPECT_EQ(formField(uploads.first(), "language"), c.transcriptionLanguage);
        EXPECT_EQ(formField(uploads.first(), "prompt"), std::nullopt);
        EXPECT_EQ(formField(uploads.first(), "user_words"), std::nullopt);

        const QList<RecordedRequest> polishes = service.requests("POST", polishPath);
        ASSERT_EQ(polishes.size(), 1);
        const QJsonObject polish = jsonBody(polishes.first());
        EXPECT_EQ(polish.value("language").toString(), c.polishLanguage);
        EXPECT_EQ(polish.value("hasScreenContext"), QJsonValue(false));
        EXPECT_EQ(polish.value("messages").toArray(),
                  messagesArray(PolishService::buildMessages(PolishPrompts::polishingRules(c.polishLanguage), transcript,
                                                             c.polishLanguage, std::nullopt, std::nullopt, std::nullopt)));
    }
}

TEST_F(OnboardingRecordingManagerTest, WithTheStoreTheRequestsCarryTheUsersVocabulary)
{
    ModelContext& context = container->mainContext();
    context.insert(std::make_shared<DictionaryWord>(QStringLiteral("Vantu"), QStringLiteral("產品"), false));
    context.insert(std::make_shared<DictionaryWord>(QStringLiteral("Kaohsiung"), std::nullopt, false));
    context.save();
    manager->setup(&context);
    EXPECT_EQ(manager->modelContext(), &context);

    const QString transcript = QStringLiteral("vantu in kaohsiung");
    answer(transcript);
    practice();
    ASSERT_EQ(manager->state(), State::completed(polishedText));

    const std::optional<QString> prompt = QCoro::waitFor(Glossary::glossaryPromptLine(context));
    ASSERT_TRUE(prompt.has_value());
    const QList<RecordedRequest> uploads = service.requests("POST", transcribePath);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(formField(uploads.first(), "prompt"), prompt->toUtf8());
    EXPECT_EQ(formField(uploads.first(), "user_words"), QByteArray("Vantu,Kaohsiung"));

    const QList<VocabularyGroup> groups = QCoro::waitFor(Glossary::groupedVocabulary(context));
    const QString locale = QStringLiteral("zh-TW");
    const QString rules = PolishPrompts::polishingRules(locale) + PolishPrompts::categorizedVocabularySection(groups, locale);
    const QList<RecordedRequest> polishes = service.requests("POST", polishPath);
    ASSERT_EQ(polishes.size(), 1);
    EXPECT_EQ(jsonBody(polishes.first()).value("messages").toArray(),
              messagesArray(PolishService::buildMessages(rules, transcript, locale, std::nullopt, std::nullopt, std::nullopt)));
}

// Every way a practice ends after its stop: the state, what reached the service, and always the
// panel hidden and the onboarding mark gone.
TEST_F(OnboardingRecordingManagerTest, EveryEndHidesThePanelAndLeavesNoOnboardingMark)
{
    const QString blankTranscript = QStringLiteral(" \n\t\r\n\u3000 ");
    const QString rawTranscript = QStringLiteral(" 你好 練習 \n");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        State end;
        int uploads;
        int polishes;
        QString logLine; // a line the end logs, at the start of a message
    };
    const QList<Case> cases{
        {"silence",
         [this] { recorder->setOutcome(AudioEncodeOutcome::noSpeech()); },
         State::error(QStringLiteral("沒有偵測到語音")), 0, 0, {}},
        {"encoding failed",
         [this] { recorder->setOutcome(AudioEncodeOutcome::encodingFailed()); },
         State::error(QStringLiteral("錄音失敗")), 0, 0, {}},
        {"encoder crashed",
         [this] { recorder->setFailEncoding(true); },
         State::error(QStringLiteral("錄音失敗")), 0, 0, QStringLiteral("Encoding failed: ")},
        {"transcription 500",
         [this] {
             service.enqueue("POST", transcribePath, FakeResponse::json(500, QByteArray(R"({"error":"boom"})")));
         },
         State::error(QStringLiteral("語音辨識失敗")), 1, 0, QStringLiteral("STT failed: ")},
        {"blank transcript",
         [&] { service.enqueue("POST", transcribePath, transcriptAnswer(blankTranscript)); },
         State::error(QStringLiteral("沒有偵測到語音")), 1, 0, {}},
        {"polish 500",
         [&] {
             service.enqueue("POST", transcribePath, transcriptAnswer(rawTranscript));
             service.enqueue("POST", polishPath, FakeResponse::json(500, QByteArray(R"({"error":"boom"})")));
         },
         State::completed(rawTranscript), 1, 1, QStringLiteral("Polish failed, using raw transcript: ")},
        {"signed out",
         [this] { keychain.remove(KeychainManager::Key::jwtToken); },
         State::error(QStringLiteral("語音辨識失敗")), 0, 0, QStringLiteral("STT failed: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeManager();
        service.clearRequests();
        log.clear();
        c.arrange();
        practice();

        EXPECT_EQ(manager->state(), c.end);
        EXPECT_EQ(states.last(), c.end);
        EXPECT_FALSE(panel->visible);
        EXPECT_EQ(panel->calls.last(), QStringLiteral("hide:animated"));
        EXPECT_FALSE(client.isOnboarding());
        EXPECT_EQ(service.requests("POST", transcribePath).size(), c.uploads);
        EXPECT_EQ(service.requests("POST", polishPath).size(), c.polishes);
        for (const RecordedRequest& request : dictationRequests())
            EXPECT_TRUE(isMarkedOnboarding(request)) << request.path.toStdString();
        if (!c.logLine.isEmpty()) {
            const QStringList lines = managerLog().filter(c.logLine);
            ASSERT_EQ(lines.size(), 1) << managerLog().join(u'\n').toStdString();
            // The error's own description, and nothing of the request that carried the token.
            EXPECT_GT(lines.first().size(), c.logLine.size());
            EXPECT_FALSE(lines.first().contains(QString::fromLatin1(routes.token)));
        }
        keychain.save(QString::fromLatin1(routes.token), KeychainManager::Key::jwtToken);
        recorder->setFailEncoding(false);
        EXPECT_FALSE(laterRequestIsMarked());
    }
}

TEST_F(OnboardingRecordingManagerTest, ErrorMessagesAreInTheLanguageOfTheSpeechLanguage)
{
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en-US"));
    recorder->setOutcome(AudioEncodeOutcome::noSpeech());
    practice();
    EXPECT_EQ(manager->state(), State::error(QStringLiteral("No speech detected")));
}

TEST_F(OnboardingRecordingManagerTest, NoCaptureWhenStoppedEndsAsAFailedRecording)
{
    start();
    // The capture vanished under the recorder (its stop hands back nothing).
    recorder->capturing = false;
    stop();
    EXPECT_EQ(manager->state(), State::error(QStringLiteral("錄音失敗")));
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(recorder->encodings(), 0);
    EXPECT_TRUE(dictationRequests().isEmpty());
}

// While the practice's transcription is under way every request of the shared client is onboarding
// traffic, a sync pull included; once it has ended, none is.
TEST_F(OnboardingRecordingManagerTest, EveryRequestWhileThePracticeIsUnderWayCarriesTheMark)
{
    service.enqueue("POST", transcribePath, transcriptAnswer(QStringLiteral("練習")).withDelay(holdTime));
    service.enqueue("POST", polishPath, polishAnswer(polishedText));
    start();
    auto stopped = std::make_shared<Outcome<void>>();
    (void)collect(manager->stopRecording(), stopped);
    ASSERT_TRUE(service.waitForRequests(1));
    ASSERT_EQ(service.requests("POST", transcribePath).size(), 1);
    EXPECT_TRUE(client.isOnboarding());
    EXPECT_TRUE(laterRequestIsMarked());

    clock->advance(holdTime);
    ASSERT_TRUE(waitUntil([&] { return stopped->done; }));
    EXPECT_EQ(manager->state(), State::completed(polishedText));
    EXPECT_TRUE(isMarkedOnboarding(service.requests("POST", polishPath).value(0)));
    EXPECT_FALSE(laterRequestIsMarked());
}

TEST_F(OnboardingRecordingManagerTest, AStartWhileRecordingAndAStopWhileNotRecordingDoNothing)
{
    // A stop before anything was recorded.
    run(manager->stopRecording());
    EXPECT_EQ(manager->state(), State::idle());
    EXPECT_EQ(recorder->stops, 0);

    start();
    start();
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_EQ(sounds, QList<Effect>{Effect::recordingStart});
    EXPECT_EQ(panel->calls.count(QStringLiteral("showRecording")), 1);

    // A second stop while the first one's encoding is still running.
    answer(QStringLiteral("練習"));
    recorder->holdEncoding();
    auto first = std::make_shared<Outcome<void>>();
    (void)collect(manager->stopRecording(), first);
    ASSERT_TRUE(waitUntil([&] { return recorder->encodings() == 1; }));
    run(manager->stopRecording());
    EXPECT_EQ(manager->state(), State::processing());
    recorder->releaseEncoding();
    ASSERT_TRUE(waitUntil([&] { return first->done; }));
    EXPECT_EQ(recorder->stops, 1);
    EXPECT_EQ(service.requests("POST", transcribePath).size(), 1);
    EXPECT_EQ(manager->state(), State::completed(polishedText));
}

TEST_F(OnboardingRecordingManagerTest, WithoutTheMicrophoneTheStateIsMicDeniedAndNothingStarts)
{
    struct Case {
        const char* name;
        AuthorizationStatus status;
        bool answer;   // to the request, when one is made
        bool asked;    // whether the user is asked
        State end;
    };
    const QList<Case> cases{
        {"undetermined, refused", AuthorizationStatus::notDetermined, false, true, State::micDenied()},
        {"denied", AuthorizationStatus::denied, true, false, State::micDenied()},
        {"restricted", AuthorizationStatus::restricted, true, false, State::micDenied()},
        {"undetermined, granted", AuthorizationStatus::notDetermined, true, true, State::recording()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeManager();
        sounds.clear();
        FakePermissionProbe probe;
        PermissionProbe::setShared(&probe);
        probe.setMicrophoneStatus(c.status);
        probe.setMicrophoneAnswer(c.answer);
        start();
        EXPECT_EQ(manager->state(), c.end);
        EXPECT_EQ(probe.requests().count(QStringLiteral("microphone")), c.asked ? 1 : 0);
        const bool records = c.end == State::recording();
        EXPECT_EQ(recorder->starts, records ? 1 : 0);
        EXPECT_EQ(panel->visible, records);
        EXPECT_EQ(panel->calls.contains(QStringLiteral("showRecording")), records);
        EXPECT_EQ(sounds.isEmpty(), !records);
        manager->cancel();
        PermissionProbe::setShared(&permissions);
    }
}

TEST_F(OnboardingRecordingManagerTest, WithSoundEffectsOffNoSoundPlaysAndThePracticeIsUnchanged)
{
    UserDefaults::standard().setBool(QStringLiteral("enableSoundEffects"), false);
    answer(QStringLiteral("練習"));
    practice();
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_EQ(states, (QList<State>{State::recording(), State::processing(), State::completed(polishedText)}));
    EXPECT_FALSE(panel->visible);
}

TEST_F(OnboardingRecordingManagerTest, CancellingARecordingStopsTheCaptureAndHidesThePanel)
{
    start();
    manager->cancel();
    EXPECT_EQ(manager->state(), State::idle());
    EXPECT_FALSE(recorder->capturing);
    EXPECT_EQ(recorder->stops, 1);
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(recorder->encodings(), 0);
    EXPECT_TRUE(dictationRequests().isEmpty());
}

// A cancel while processing only rests the state in idle: the run goes on and sets its own end.
TEST_F(OnboardingRecordingManagerTest, CancellingWhileProcessingLetsTheRunSetItsOwnEnd)
{
    answer(QStringLiteral("練習"));
    recorder->holdEncoding();
    start();
    auto stopped = std::make_shared<Outcome<void>>();
    (void)collect(manager->stopRecording(), stopped);
    ASSERT_TRUE(waitUntil([&] { return recorder->encodings() == 1; }));
    manager->cancel();
    EXPECT_EQ(manager->state(), State::idle());
    recorder->releaseEncoding();
    ASSERT_TRUE(waitUntil([&] { return stopped->done; }));
    EXPECT_EQ(manager->state(), State::completed(polishedText));
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(client.isOnboarding());
}

// A new practice started while an earlier one is still at the service: the earlier one's request
// is abandoned, and its end neither hides the new recording's panel nor replaces its state.
TEST_F(OnboardingRecordingManagerTest, ANewRecordingOutlivesTheEndOfAnAbandonedEarlierRun)
{
    service.enqueue("POST", transcribePath, transcriptAnswer(QStringLiteral("舊的")).withDelay(holdTime));
    start();
    auto earlier = std::make_shared<Outcome<void>>();
    (void)collect(manager->stopRecording(), earlier);
    ASSERT_TRUE(waitUntil([&] { return client.isOnboarding(); }));
    ASSERT_TRUE(service.waitForRequests(1));
    manager->cancel();
    start();
    ASSERT_TRUE(waitUntil([&] { return earlier->done; }));
    EXPECT_FALSE(client.isOnboarding());
    EXPECT_EQ(manager->state(), State::recording());
    EXPECT_TRUE(panel->visible);
    EXPECT_TRUE(recorder->capturing);
    EXPECT_TRUE(service.requests("POST", polishPath).isEmpty());

    // The new run goes through on its own.
    answer(QStringLiteral("新的"));
    stop();
    EXPECT_EQ(manager->state(), State::completed(polishedText));
    EXPECT_FALSE(laterRequestIsMarked());
}

TEST_F(OnboardingRecordingManagerTest, DestroyingTheManagerEndsTheRecordingOrTheRunAndClearsTheMark)
{
    // While recording.
    start();
    manager.reset();
    EXPECT_FALSE(recorder->capturing);

    // While the transcription is at the service.
    makeManager();
    service.enqueue("POST", transcribePath, transcriptAnswer(QStringLiteral("練習")).withDelay(holdTime));
    start();
    auto stopped = std::make_shared<Outcome<void>>();
    (void)collect(manager->stopRecording(), stopped);
    ASSERT_TRUE(waitUntil([&] { return client.isOnboarding(); }));
    ASSERT_TRUE(service.waitForRequests(1));
    manager.reset();
    EXPECT_FALSE(client.isOnboarding());
    // The abandoned run ends without its manager.
    ASSERT_TRUE(waitUntil([&] { return stopped->done; }));
    EXPECT_FALSE(stopped->error);
    EXPECT_FALSE(laterRequestIsMarked());
    EXPECT_TRUE(service.requests("POST", polishPath).isEmpty());
}

TEST_F(OnboardingRecordingManagerTest, SetupReadiesThePanelAndItsButtonsReachTheManagerOnALaterTurn)
{
    ModelContext& context = container->mainContext();
    manager->setup(&context);
    EXPECT_EQ(panel->calls, QStringList{QStringLiteral("prewarm")});
    EXPECT_EQ(panel->model.state(), RecordingState::recording());
    ASSERT_TRUE(panel->peakLevelProvider);
    EXPECT_EQ(panel->peakLevelProvider(), 0.25f);

    // Cancel.
    start();
    ASSERT_TRUE(panel->model.onCancel);
    panel->model.onCancel();
    EXPECT_EQ(manager->state(), State::recording());
    ASSERT_TRUE(waitUntil([&] { return manager->state() == State::idle(); }));
    EXPECT_FALSE(recorder->capturing);

    // Confirm.
    answer(QStringLiteral("練習"));
    start();
    // Set up again while recording: the panel on screen stays where it is.
    panel->calls.clear();
    manager->setup(&context);
    EXPECT_FALSE(panel->calls.contains(QStringLiteral("prewarm")));
    ASSERT_TRUE(panel->model.onConfirm);
    panel->model.onConfirm();
    EXPECT_EQ(manager->state(), State::recording());
    ASSERT_TRUE(waitUntil([&] { return manager->state() == State::completed(polishedText); }));

    // Buttons pressed after the manager has gone do nothing.
    const std::function<void()> onCancel = panel->model.onCancel;
    const std::function<void()> onConfirm = panel->model.onConfirm;
    manager.reset();
    onCancel();
    onConfirm();
    QCoreApplication::processEvents();
}

TEST_F(OnboardingRecordingManagerTest, StartingGivesTheActivationBackToTheFirstApplicationWindow)
{
    QWidget onboarding;
    onboarding.setWindowTitle(QStringLiteral("onboarding"));
    onboarding.show();
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }));

    start();
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &onboarding; }));
}

} // namespace
