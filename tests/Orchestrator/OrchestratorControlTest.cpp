// The recording orchestrator's control: the start checks, the stop with its discards, cancel and
// Esc, the reset after every end of a dictation, the error path, and a cancelled dictation that
// must never reach the next one.
#include "Orchestrator/OrchestratorTestSupport.h"

#include "Models/DictationRecord.h"

#include <QSignalSpy>

#include <vector>

using namespace std::chrono_literals;
using namespace vantu;
using namespace vantu::test;

namespace {

using Kind = RecordingState::Kind;

const QString microphoneDenied = QStringLiteral("麥克風權限未授予");

// How the user drives the orchestrator.
enum class Trigger {
    shortcut,  // the global shortcut: toggleRecording()
    confirm,   // the indicator's confirm button
};

const char* triggerName(Trigger trigger)
{
    return trigger == Trigger::shortcut ? "shortcut" : "confirm";
}

enum class SignIn {
    signedIn,
    signedOut,
    signedOutWithToken, // not signed in, but a token is stored: a profile refresh would be made
};

class OrchestratorControlTest : public OrchestratorTestBase {
protected:
    void press(Trigger trigger)
    {
        if (trigger == Trigger::shortcut)
            orchestrator->toggleRecording();
        else
            panel->model.onConfirm();
        settle();
    }

    void setSignIn(SignIn signIn)
    {
        if (signIn == SignIn::signedIn) {
            if (!auth.isAuthenticated())
                this->signIn();
            return;
        }
        auth.signOut();
        if (signIn == SignIn::signedOutWithToken)
            keychain.save(QString::fromLatin1(routes.token), KeychainManager::Key::jwtToken);
        settle();
        service.clearRequests();
    }

    qsizetype profileRequests() const { return service.requests("GET", QStringLiteral("/api/v1/me")).size(); }

    // The profile refreshes made since the last clearRequests(). A refresh starts its fetch on the
    // next event-loop turn (settled by now); a finished fetch has reached the service.
    qsizetype profileRefreshes()
    {
        settle();
        EXPECT_TRUE(waitUntil([this] { return auth.profileFetchesInFlight() == 0; }));
        settle();
        return profileRequests();
    }
    void clearProfileRequests()
    {
        EXPECT_TRUE(waitUntil([this] { return auth.profileFetchesInFlight() == 0; }));
        settle();
        service.clearRequests();
    }

    // From idle, or from the error state of an earlier failure.
    void enterStartingState(Kind from)
    {
        if (from == Kind::error) {
            orchestrator->showError(QStringLiteral("earlier failure"));
            panel->calls.clear();
            sounds.clear();
            log.clear();
        }
        ASSERT_TRUE(state().is(from));
    }

    // A dictation that records (capture started) in the editor.
    void recordDictation()
    {
        prepareReadyToDictate();
        startDictation();
        ASSERT_TRUE(state().is(Kind::recording));
        ASSERT_TRUE(recorder->capturing);
    }

    // A dictation stopped after a second whose encoding is held: the state stays `processing`.
    void processDictation()
    {
        recordDictation();
        recorder->holdEncoding();
        stopDictationAfter(1s);
        ASSERT_TRUE(waitUntil([this] { return recorder->encodings() == 1; }));
        ASSERT_TRUE(state().is(Kind::processing));
    }
};

} // namespace

TEST_F(OrchestratorControlTest, SetupWiresTheIndicatorAndPrewarmsIt)
{
    EXPECT_EQ(setupPanelCalls, QStringList{QStringLiteral("prewarm")});
    EXPECT_TRUE(bool(panel->model.onCancel));
    EXPECT_TRUE(bool(panel->model.onConfirm));
    EXPECT_TRUE(bool(panel->modeListProvider));
    EXPECT_TRUE(bool(panel->onModeSelected));
    EXPECT_TRUE(bool(panel->onAutoModeRequested));
    EXPECT_TRUE(bool(panel->peakLevelProvider));
    EXPECT_TRUE(bool(panel->onPromptDismissed));
    EXPECT_TRUE(state().is(Kind::idle));
    EXPECT_FALSE(escapeMonitor.onEscPressed);
}

TEST_F(OrchestratorControlTest, StartChecksDecideInTheirOrder)
{
    struct Case {
        const char* name;
        std::optional<bool> onboarded; // absent: never set
        bool updateRequired;
        SignIn signIn;
        AuthorizationStatus microphone;
        RecordingState expected; // the state reached; `idle` stands for "unchanged"
        QStringList panelCalls;
        QList<SoundEffectPlayer::Effect> sounds;
        bool logsNotAuthenticated;
        bool refreshesProfileOnShortcut; // the confirm button's start never refreshes
    };
    const RecordingState unchanged = RecordingState::idle();
    const RecordingState signInPrompt = RecordingState::prompt(QStringLiteral("請先登入"), QStringLiteral("登入以使用語音輸入功能"),
                                                               QStringLiteral("登入"));
    const RecordingState updatePrompt = RecordingState::prompt(QStringLiteral("需要更新"), QStringLiteral("正在準備更新\u22ef"),
                                                               QStringLiteral("更新"));
    const auto authorized = AuthorizationStatus::authorized;
    const Case cases[] = {
        {"onboarding never completed", std::nullopt, true, SignIn::signedOutWithToken, authorized, unchanged, {}, {}, false, false},
        {"onboarding not completed", false, false, SignIn::signedIn, authorized, unchanged, {}, {}, false, false},
        {"update required and signed out", true, true, SignIn::signedOutWithToken, authorized, updatePrompt,
         {QStringLiteral("showPrompt:需要更新")}, {}, false, false},
        {"update required, signed in", true, true, SignIn::signedIn, authorized, updatePrompt,
         {QStringLiteral("showPrompt:需要更新")}, {}, false, false},
        {"signed out", true, false, SignIn::signedOut, authorized, signInPrompt, {QStringLiteral("showPrompt:請先登入")}, {}, true, false},
        {"signed out, token kept", true, false, SignIn::signedOutWithToken, authorized, signInPrompt,
         {QStringLiteral("showPrompt:請先登入")}, {}, true, true},
        {"microphone denied", true, false, SignIn::signedIn, AuthorizationStatus::denied, RecordingState::error(microphoneDenied),
         {}, {}, false, false},
        {"microphone restricted", true, false, SignIn::signedIn, AuthorizationStatus::restricted,
         RecordingState::error(microphoneDenied), {}, {}, false, false},
        {"every check passes", true, false, SignIn::signedIn, authorized, RecordingState::recording(),
         {QStringLiteral("updateState:recording:<none>"), QStringLiteral("showRecording")},
         {SoundEffectPlayer::Effect::recordingStart}, false, false},
    };
    for (const Case& c : cases) {
        for (Kind from : {Kind::idle, Kind::error}) {
            for (Trigger trigger : {Trigger::shortcut, Trigger::confirm}) {
                SCOPED_TRACE(testing::Message() << c.name << ", from " << (from == Kind::idle ? "idle" : "error") << ", "
                                                << triggerName(trigger));
                if (c.onboarded)
                    setOnboarded(*c.onboarded);
                else
                    UserDefaults::standard().remove(QStringLiteral("onboardingCompleted"));
                updates.required = c.updateRequired;
                updates.backgroundChecks = 0;
                setSignIn(c.signIn);
                permissions.setMicrophoneStatus(c.microphone);
                setFrontmostApp(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"));
                buildOrchestrator(true);
                enterStartingState(from);
                const RecordingState before = state();
                sounds.clear();
                log.clear();
                clearProfileRequests();
                QSignalSpy changes(orchestrator.get(), &RecordingOrchestrator::stateChanged);

                press(trigger);

                const RecordingState expected = c.expected == unchanged ? before : c.expected;
                EXPECT_EQ(state().statusText(), expected.statusText());
                EXPECT_TRUE(state() == expected);
                EXPECT_EQ(changes.count(), expected == before ? 0 : 1);
                EXPECT_EQ(panel->calls, c.panelCalls);
                // As vectors: Qt 6.4 compares two empty lists with a null pointer to memcmp.
                EXPECT_EQ(std::vector<Effect>(sounds.begin(), sounds.end()), std::vector<Effect>(c.sounds.begin(), c.sounds.end()));
                EXPECT_EQ(orchestrator->isBlockingPrompt(), expected.is(Kind::prompt));
                EXPECT_EQ(orchestratorLogged(QtWarningMsg, QStringLiteral("Not authenticated")), c.logsNotAuthenticated);
                EXPECT_EQ(updates.backgroundChecks, c.expected == updatePrompt ? 1 : 0);
                EXPECT_TRUE(permissions.requests().isEmpty());
                const bool records = expected.is(Kind::recording);
                EXPECT_EQ(recorder->capturing, records);
                EXPECT_EQ(bool(escapeMonitor.onEscPressed), records);
                EXPECT_EQ(outputVolumeIsLowered(), records);
                if (!records && !c.logsNotAuthenticated) {
                    // The checks log nothing but the sign-in check.
                    EXPECT_EQ(orchestratorLog(), QStringList());
                }
                EXPECT_EQ(profileRefreshes(), c.refreshesProfileOnShortcut && trigger == Trigger::shortcut ? 1 : 0);

                orchestrator->cancel();
                settle();
            }
        }
    }
}

TEST_F(OrchestratorControlTest, AnUndecidedMicrophoneIsAskedForFirst)
{
    for (Trigger trigger : {Trigger::shortcut, Trigger::confirm}) {
        for (bool granted : {true, false}) {
            SCOPED_TRACE(testing::Message() << triggerName(trigger) << (granted ? ", granted" : ", refused"));
            prepareReadyToDictate();
            buildOrchestrator(true);
            sounds.clear();
            permissions.setMicrophoneStatus(AuthorizationStatus::notDetermined);
            permissions.setMicrophoneAnswer(granted);
            const qsizetype requestsBefore = permissions.requests().size();

            // The request is under way: nothing but the system's question so far.
            if (trigger == Trigger::shortcut)
                orchestrator->toggleRecording();
            else
                panel->model.onConfirm();
            EXPECT_TRUE(state().is(Kind::idle));
            EXPECT_TRUE(panel->calls.isEmpty());
            EXPECT_TRUE(sounds.isEmpty());
            EXPECT_FALSE(recorder->capturing);

            ASSERT_TRUE(waitUntil([this] { return !state().is(Kind::idle); }));
            settle();
            EXPECT_EQ(permissions.requests().mid(requestsBefore), QStringList{QStringLiteral("microphone")});
            if (granted) {
                EXPECT_TRUE(state().is(Kind::recording));
                EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("updateState:recording:<none>"), QStringLiteral("showRecording")}));
                EXPECT_EQ(sounds, QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::recordingStart});
                EXPECT_TRUE(recorder->capturing);
                EXPECT_TRUE(bool(escapeMonitor.onEscPressed));
            } else {
                EXPECT_TRUE(state() == RecordingState::error(microphoneDenied));
                EXPECT_TRUE(panel->calls.isEmpty());
                EXPECT_TRUE(sounds.isEmpty());
                EXPECT_FALSE(recorder->capturing);
                EXPECT_FALSE(escapeMonitor.onEscPressed);
            }
            orchestrator->cancel();
            settle();
        }
    }
}

TEST_F(OrchestratorControlTest, ShortcutsPressedWhileTheMicrophoneQuestionIsOpenStartOneDictation)
{
    prepareReadyToDictate();
    permissions.setMicrophoneStatus(AuthorizationStatus::notDetermined);
    permissions.setMicrophoneAnswer(true);

    orchestrator->toggleRecording();
    orchestrator->toggleRecording();
    panel->model.onConfirm();
    ASSERT_TRUE(waitUntil([this] { return recorder->capturing; }));
    settle();

    EXPECT_TRUE(state().is(Kind::recording));
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_EQ(sounds, QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::recordingStart});
    EXPECT_EQ(panel->calls.filter(QStringLiteral("showRecording")).size(), 1);
}

TEST_F(OrchestratorControlTest, AStartRecordsWithTheIndicatorSoundVolumeAndEscHandler)
{
    prepareReadyToDictate();
    QSignalSpy changes(orchestrator.get(), &RecordingOrchestrator::stateChanged);
    orchestrator->toggleRecording();

    // The start proper runs inside the call; the capture starts on a later turn, and the
    // application in front is known once the desktop has answered.
    EXPECT_TRUE(state().is(Kind::recording));
    EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("updateState:recording:<none>"), QStringLiteral("showRecording")}));
    EXPECT_EQ(sounds, QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::recordingStart});
    EXPECT_TRUE(bool(escapeMonitor.onEscPressed));
    EXPECT_FALSE(recorder->capturing);

    settle();
    ASSERT_TRUE(orchestrator->activeApp());
    EXPECT_EQ(orchestrator->activeApp()->bundleID, QStringLiteral("org.example.Editor"));
    EXPECT_TRUE(recorder->capturing);
    EXPECT_EQ(recorder->starts, 1);
    EXPECT_EQ(orchestrator->recordingStartTime(), clock->now());
    EXPECT_EQ(currentOutputVolumes(), (QList<float>{0.4f, 0.4f}));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Recording started")));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Active app — Editor | bundleID: org.example.Editor | browserURL: nil")));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Screen context disabled | App: Editor")));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(OrchestratorControlTest, WithoutAFrontmostApplicationNoModeAndNoScreenTextAreLookedFor)
{
    prepareReadyToDictate();
    addMode({QStringLiteral("Default"), 0, true, true});
    UserDefaults::standard().setBool(QStringLiteral("screenContextEnabled"), true);
    clearFrontmostApp();

    startDictation();
    EXPECT_TRUE(state().is(Kind::recording));
    EXPECT_FALSE(orchestrator->activeApp());
    EXPECT_FALSE(orchestrator->resolvedMode());
    EXPECT_EQ(panel->calls.value(0), QStringLiteral("updateState:recording:<none>"));
    EXPECT_TRUE(orchestratorLogged(QtWarningMsg, QStringLiteral("Active app detection failed — no frontmost app found")));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Screen context enabled, capturing OCR...")));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Screen context: nil | App: unknown")));
    EXPECT_EQ(textRecognizer.started(), 0);
    EXPECT_FALSE(orchestrator->screenContext());
}

TEST_F(OrchestratorControlTest, TheScreenTextOfTheFrontmostWindowIsKeptForTheDictation)
{
    prepareReadyToDictate();
    addMode({QStringLiteral("Default"), 0, true, true});
    UserDefaults::standard().setBool(QStringLiteral("screenContextEnabled"), true);
    textRecognizer.setLines({QStringLiteral("Dear Ann,"), QStringLiteral("thanks")});

    startDictation();
    ASSERT_TRUE(waitUntil([this] { return orchestrator->screenContext().has_value(); }));
    EXPECT_EQ(*orchestrator->screenContext(), QStringLiteral("Dear Ann,\nthanks"));
    settle();
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Screen context: 16 chars | App: Editor")));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Mode resolved: Default (reason: defaultMode)")));
}

TEST_F(OrchestratorControlTest, StopAndCancelFromRecording)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        bool stops; // else cancels
    };
    const Case cases[] = {
        {"shortcut", [this] { orchestrator->toggleRecording(); }, true},
        {"confirm button", [this] { panel->model.onConfirm(); }, true},
        {"cancel", [this] { orchestrator->cancel(); }, false},
        {"cancel button", [this] { panel->model.onCancel(); }, false},
        {"Esc", [this] { EXPECT_TRUE(escapeMonitor.pressEsc()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        recordDictation();
        recorder->holdEncoding();
        panel->calls.clear();
        sounds.clear();
        log.clear();
        clock->advance(1s);

        c.act();
        settle();

        EXPECT_FALSE(recorder->capturing);
        EXPECT_EQ(currentOutputVolumes(), outputVolumes);
        if (c.stops) {
            EXPECT_TRUE(state().is(Kind::processing));
            EXPECT_TRUE(orchestrator->hasProcessingTask());
            EXPECT_EQ(panel->calls, QStringList{QStringLiteral("updateState:processing:<none>")});
            EXPECT_EQ(sounds, QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::recordingStop});
            // The shortcut and the confirm button are ignored while processing.
            orchestrator->toggleRecording();
            panel->model.onConfirm();
            settle();
            EXPECT_TRUE(state().is(Kind::processing));
            EXPECT_EQ(panel->calls.size(), 1);
            EXPECT_EQ(recorder->starts, 1);

            recorder->releaseEncoding();
            ASSERT_TRUE(waitForIdle());
        } else {
            EXPECT_TRUE(state().is(Kind::idle));
            EXPECT_EQ(panel->calls, QStringList{QStringLiteral("hide:animated")});
            EXPECT_TRUE(sounds.isEmpty());
            EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Recording cancelled by user")));
            EXPECT_EQ(recorder->encodings(), 0);
            recorder->releaseEncoding();
        }
        EXPECT_FALSE(escapeMonitor.onEscPressed);
        EXPECT_FALSE(orchestrator->activeApp());
        EXPECT_FALSE(orchestrator->resolvedMode());
    }
}

TEST_F(OrchestratorControlTest, CancelWhileProcessingEndsAtOnceAndLeavesNoTrace)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"cancel", [this] { orchestrator->cancel(); }},
        {"cancel button", [this] { panel->model.onCancel(); }},
        {"Esc", [this] { EXPECT_TRUE(escapeMonitor.pressEsc()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        processDictation();
        recorder->setOutcome(AudioEncodeOutcome::success({QByteArray("OggS"), QByteArray("OggS")}));
        panel->calls.clear();
        sounds.clear();
        log.clear();

        c.act();
        settle();
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_FALSE(orchestrator->hasProcessingTask());
        EXPECT_EQ(panel->calls, QStringList{QStringLiteral("hide:animated")});
        EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Processing cancelled by user")));
        EXPECT_FALSE(escapeMonitor.onEscPressed);

        // The run notices the cancellation and ends quietly: no request, no history, no paste.
        recorder->releaseEncoding();
        QThreadPool::globalInstance()->waitForDone();
        settle();
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_EQ(panel->calls, QStringList{QStringLiteral("hide:animated")});
        EXPECT_TRUE(sounds.isEmpty());
        EXPECT_EQ(context().fetchCount<DictationRecord>(), 0);
        EXPECT_TRUE(service.requests("POST", QStringLiteral("/api/v1/transcribe")).isEmpty());
        EXPECT_TRUE(keyboard.events().isEmpty());
        EXPECT_EQ(pasteboard.writeCount(), 0);
        EXPECT_EQ(currentOutputVolumes(), outputVolumes);
        recorder->setOutcome(AudioEncodeOutcome::noSpeech());
    }
}

TEST_F(OrchestratorControlTest, CancelDoesNothingOutsideADictation)
{
    prepareReadyToDictate();
    const std::function<void()> enter[] = {
        [] {},
        [this] { orchestrator->showError(QStringLiteral("failed")); },
        [this] { orchestrator->showSignInPrompt(); },
        [this] { orchestrator->showCopyFallback(QStringLiteral("text")); },
    };
    for (const auto& into : enter) {
        buildOrchestrator(true);
        into();
        const RecordingState before = state();
        const bool blocking = orchestrator->isBlockingPrompt();
        SCOPED_TRACE(before.statusText().toStdString());
        panel->calls.clear();
        sounds.clear();
        orchestrator->cancel();
        panel->model.onCancel();
        settle();
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(orchestrator->isBlockingPrompt(), blocking);
        EXPECT_TRUE(panel->calls.isEmpty());
        EXPECT_TRUE(sounds.isEmpty());
    }
}

TEST_F(OrchestratorControlTest, TheStopDiscardsTooShortOrMissingAudio)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds duration;
        bool recorderLosesCapture; // the recorder has nothing to hand back
        bool proceeds;
        QString logLine;
        QtMsgType logType;
    };
    const Case cases[] = {
        {"0.29 s", 290ms, false, false, QStringLiteral("Accidental tap (0.29s < 0.3s), discarding"), QtInfoMsg},
        {"no time at all", 0ms, false, false, QStringLiteral("Accidental tap (0.00s < 0.3s), discarding"), QtInfoMsg},
        {"0.30 s", 300ms, false, true, QString(), QtInfoMsg},
        {"nothing captured", 5s, true, false, QStringLiteral("No audio data captured"), QtWarningMsg},
        {"nothing captured, short", 100ms, true, false, QStringLiteral("No audio data captured"), QtWarningMsg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        recordDictation();
        if (c.recorderLosesCapture)
            recorder->capturing = false;
        panel->calls.clear();
        sounds.clear();
        log.clear();

        stopDictationAfter(c.duration);
        ASSERT_TRUE(waitForIdle());
        settle();

        EXPECT_EQ(recorder->encodings(), c.proceeds ? 1 : 0);
        EXPECT_EQ(panel->calls.value(0), QStringLiteral("updateState:processing:<none>"));
        EXPECT_EQ(sounds, QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::recordingStop});
        const QStringList lines = orchestratorLog();
        const bool discardedAsTap = lines.filter(QStringLiteral("Accidental tap")).size() > 0;
        const bool noAudio = lines.contains(QStringLiteral("No audio data captured"));
        if (c.proceeds) {
            EXPECT_FALSE(discardedAsTap);
            EXPECT_FALSE(noAudio);
        } else {
            EXPECT_TRUE(orchestratorLogged(c.logType, c.logLine)) << lines.join(u'\n').toStdString();
            EXPECT_EQ(panel->calls.last(), QStringLiteral("hide:animated"));
            // Missing audio is reported before any duration test.
            if (c.recorderLosesCapture) {
                EXPECT_FALSE(discardedAsTap);
            }
        }
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_FALSE(escapeMonitor.onEscPressed);
        EXPECT_EQ(currentOutputVolumes(), outputVolumes);
    }
}

TEST_F(OrchestratorControlTest, EveryEndOfADictationRemovesTheEscHandlerAndRestoresTheVolume)
{
    struct Case {
        const char* name;
        std::function<void()> end;
        Kind endState;
    };
    const Case cases[] = {
        {"cancel while recording", [this] { orchestrator->cancel(); }, Kind::idle},
        {"Esc while recording", [this] { escapeMonitor.pressEsc(); }, Kind::idle},
        {"accidental tap", [this] { stopDictationAfter(100ms); }, Kind::idle},
        {"no audio", [this] { recorder->capturing = false; stopDictationAfter(1s); }, Kind::idle},
        {"no speech", [this] { stopDictationAfter(1s); }, Kind::idle},
        {"encoding failed",
         [this] {
             recorder->setOutcome(AudioEncodeOutcome::encodingFailed());
             stopDictationAfter(1s);
         },
         Kind::idle},
        {"cancel while processing",
         [this] {
             recorder->holdEncoding();
             stopDictationAfter(1s);
             orchestrator->cancel();
             recorder->releaseEncoding();
         },
         Kind::idle},
        {"error while recording", [this] { orchestrator->showError(QStringLiteral("failed")); }, Kind::error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        recorder->setOutcome(AudioEncodeOutcome::noSpeech());
        recordDictation();
        ASSERT_TRUE(bool(escapeMonitor.onEscPressed));
        ASSERT_TRUE(outputVolumeIsLowered());

        c.end();
        ASSERT_TRUE(waitUntil([&] { return state().is(c.endState) && !orchestrator->hasProcessingTask(); }));
        QThreadPool::globalInstance()->waitForDone();
        settle();

        EXPECT_TRUE(state().is(c.endState));
        EXPECT_FALSE(escapeMonitor.pressEsc()) << "Esc after the reset still reaches the orchestrator";
        EXPECT_EQ(currentOutputVolumes(), outputVolumes);
        EXPECT_FALSE(orchestrator->isBlockingPrompt());
        EXPECT_FALSE(orchestrator->activeApp());
        EXPECT_FALSE(orchestrator->screenContext());
    }
}

TEST_F(OrchestratorControlTest, WithoutARunningHotkeyMonitorNoEscHandlerIsInstalled)
{
    hotkeyMonitorRunning = false;
    recordDictation();
    EXPECT_FALSE(escapeMonitor.onEscPressed);
    orchestrator->cancel();
    EXPECT_TRUE(state().is(Kind::idle));
}

TEST_F(OrchestratorControlTest, ShowErrorResetsShowsTheMessageAndPlaysTheErrorSound)
{
    recordDictation();
    panel->calls.clear();
    sounds.clear();
    QSignalSpy changes(orchestrator.get(), &RecordingOrchestrator::stateChanged);

    orchestrator->showError(QStringLiteral("伺服器回傳空結果"));
    EXPECT_TRUE(state() == RecordingState::error(QStringLiteral("伺服器回傳空結果")));
    EXPECT_EQ(sounds, QList<SoundEffectPlayer::Effect>{SoundEffectPlayer::Effect::error});
    EXPECT_EQ(panel->calls, QStringList{QStringLiteral("showError:伺服器回傳空結果")});
    EXPECT_FALSE(escapeMonitor.onEscPressed);
    EXPECT_EQ(currentOutputVolumes(), outputVolumes);
    EXPECT_EQ(changes.count(), 1);

    // The same error again stores an equal state: no change is announced; another one is.
    orchestrator->showError(QStringLiteral("伺服器回傳空結果"));
    EXPECT_EQ(changes.count(), 1);
    orchestrator->showError(QStringLiteral("other"));
    EXPECT_EQ(changes.count(), 2);

    // The error stays until the next start, however long.
    clock->advance(10s);
    settle();
    EXPECT_TRUE(state() == RecordingState::error(QStringLiteral("other")));
    startDictation();
    EXPECT_TRUE(state().is(Kind::recording));
}

TEST_F(OrchestratorControlTest, AStartCancelledBeforeItsCaptureBeganNeverCaptures)
{
    prepareReadyToDictate();
    orchestrator->toggleRecording();
    orchestrator->cancel();
    settle();
    EXPECT_TRUE(state().is(Kind::idle));
    EXPECT_FALSE(recorder->capturing);
    EXPECT_EQ(recorder->starts, 0);
    EXPECT_EQ(currentOutputVolumes(), outputVolumes);
    EXPECT_FALSE(escapeMonitor.onEscPressed);
}

TEST_F(OrchestratorControlTest, ACancelledRunNeverTouchesTheNextDictation)
{
    processDictation();
    orchestrator->cancel();
    ASSERT_TRUE(state().is(Kind::idle));

    // A new dictation at once, while the cancelled run's encoding is still going on.
    startDictation();
    ASSERT_TRUE(state().is(Kind::recording));
    ASSERT_TRUE(recorder->capturing);
    panel->calls.clear();
    sounds.clear();

    recorder->releaseEncoding();
    QThreadPool::globalInstance()->waitForDone();
    settle();

    EXPECT_TRUE(state().is(Kind::recording));
    EXPECT_TRUE(recorder->capturing);
    EXPECT_TRUE(bool(escapeMonitor.onEscPressed));
    EXPECT_TRUE(outputVolumeIsLowered());
    EXPECT_TRUE(orchestrator->activeApp());
    EXPECT_FALSE(orchestrator->hasProcessingTask());
    EXPECT_TRUE(panel->calls.isEmpty());
    EXPECT_TRUE(sounds.isEmpty());

    // The new dictation goes on to its own end.
    stopDictationAfter(1s);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(recorder->encodings(), 2);
}

TEST_F(OrchestratorControlTest, ALateScreenTextNeverReachesTheNextDictation)
{
    prepareReadyToDictate();
    UserDefaults::standard().setBool(QStringLiteral("screenContextEnabled"), true);
    textRecognizer.setAnswers({{QStringLiteral("text of Mail")}, {QStringLiteral("text of Notes")}});
    textRecognizer.hold();

    setFrontmostApp(QStringLiteral("org.example.Mail"), QStringLiteral("Mail"));
    startDictation();
    ASSERT_TRUE(waitUntil([this] { return textRecognizer.started() == 1; }));
    orchestrator->cancel();

    setFrontmostApp(QStringLiteral("org.example.Notes"), QStringLiteral("Notes"));
    startDictation();
    ASSERT_TRUE(waitUntil([this] { return textRecognizer.started() == 2; }));
    ASSERT_EQ(orchestrator->activeApp()->bundleID, QStringLiteral("org.example.Notes"));

    // Mail's answer comes while the Notes dictation records.
    textRecognizer.releaseCall(0);
    ASSERT_TRUE(waitUntil([this] { return textRecognizer.finished() == 1; }));
    settle(20);
    EXPECT_NE(orchestrator->screenContext(), std::optional<QString>(QStringLiteral("text of Mail")));
    EXPECT_TRUE(state().is(Kind::recording));

    textRecognizer.releaseCall(1);
    ASSERT_TRUE(waitUntil([this] { return orchestrator->screenContext().has_value(); }));
    EXPECT_EQ(*orchestrator->screenContext(), QStringLiteral("text of Notes"));
}
