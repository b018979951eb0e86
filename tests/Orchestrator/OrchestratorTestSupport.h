#pragma once

// A recording orchestrator on fakes, for the orchestrator's tests: the indicator panel, recorder,
// hotkey monitor and update manager of Support/OrchestratorFakes.h, every platform seam on its
// fake, a real store in a temporary folder, the test clock, and a service client and sign-in state
// of its own pointed at a fake service on loopback. Sounds, main-window requests and the log lines
// of "ai.vantu.app.Orchestrator" are recorded.
//
// Posted work and the desktop queue's answers arrive on a later event-loop turn: call settle() (or
// waitUntil with a condition) after driving the orchestrator. Nothing here measures time; the test clock moves only by clock->advance.

#include "Dictation/RecordingOrchestrator.h"

#include "Audio/AudioDeviceManager.h"
#include "Audio/SoundEffectPlayer.h"
#include "Audio/SystemVolume.h"
#include "Dictation/CapturedLog.h"
#include "Dictation/ClipboardInserter.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Models/AppBinding.h"
#include "Models/DictationMode.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/URLBinding.h"
#include "Models/VantuSchema.h"
#include "Platform/Accessibility.h"
#include "Platform/AudioHardware.h"
#include "Platform/DesktopQueue.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeOutputVolume.h"
#include "Platform/Fake/FakePasteboard.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeSyntheticKeyboard.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Fake/FakeWindowCapture.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/OutputVolumeControl.h"
#include "Platform/Pasteboard.h"
#include "Platform/PermissionProbe.h"
#include "Platform/SyntheticKeyboard.h"
#include "Platform/TextRecognizer.h"
#include "Platform/WindowCapture.h"
#include "Platform/Workspace.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/OrchestratorFakes.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vantu::test {

// A text recogniser whose answers can be held back (on their worker thread) until released, so a
// test can let a screen-text answer arrive late. Call n (counted from 0) answers `answers[n]` when
// given, else `lines`.
class HeldTextRecognizer final : public TextRecognizer {
public:
    Result recognize(const QImage&, const QStringList&) override
    {
        QMutexLocker lock(&m_mutex);
        const int call = m_started++;
        const QStringList lines = call < m_answers.size() ? m_answers.at(call) : m_lines;
        m_changed.wakeAll();
        while (m_held && !m_released.contains(call))
            m_changed.wait(&m_mutex);
        ++m_finished;
        return {lines, {}};
    }
    // Every later (and waiting) call waits until released.
    void hold()
    {
        QMutexLocker lock(&m_mutex);
        m_held = true;
    }
    // Lets every call go, now and later.
    void release()
    {
        QMutexLocker lock(&m_mutex);
        m_held = false;
        m_changed.wakeAll();
    }
    // Lets call `call` go while the others stay held.
    void releaseCall(int call)
    {
        QMutexLocker lock(&m_mutex);
        m_released.append(call);
        m_changed.wakeAll();
    }
    void setLines(QStringList lines)
    {
        QMutexLocker lock(&m_mutex);
        m_lines = std::move(lines);
    }
    void setAnswers(QList<QStringList> answers)
    {
        QMutexLocker lock(&m_mutex);
        m_answers = std::move(answers);
    }
    // Recognitions begun so far (held ones included).
    int started() const
    {
        QMutexLocker lock(&m_mutex);
        return m_started;
    }

    // Recognitions that have answered.
    int finished() const
    {
        QMutexLocker lock(&m_mutex);
        return m_finished;
    }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    int m_finished = 0;
    bool m_held = false;
    QList<int> m_released;
    int m_started = 0;
    QStringList m_lines{QStringLiteral("screen text")};
    QList<QStringList> m_answers;
};

class OrchestratorTestBase : public ::testing::Test {
protected:
    using Effect = SoundEffectPlayer::Effect;

    // The service's transcription and polish endpoints.
    static inline const QString transcribePath = QStringLiteral("/api/v1/transcribe");
    static inline const QString polishPath = QStringLiteral("/api/v1/polish");

    // The output device that the recording lowers ("systemVolumeMode" = "low" halves it).
    static inline const QString outputDevice = QStringLiteral("test-sink");
    static inline const QList<float> outputVolumes{0.8f, 0.6f};
    // The microphones of the fake hardware: the built-in one is the default input.
    static constexpr quint32 builtInMicrophone = 1;
    static inline const QString builtInMicrophoneName = QStringLiteral("Built-in Microphone");

    OrchestratorTestBase()
    {
        // Device and application names appear in log lines the tests read.
        qputenv("VANTU_LOG_PRIVATE", "1");
    }

    void SetUp() override
    {
        ASSERT_TRUE(storeDir.isValid());
        clearSettings();
        UserDefaults::standard().setString(QStringLiteral("systemVolumeMode"), QStringLiteral("low"));

        ASSERT_TRUE(service.start());
        routes.installOn(service);
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        client.setBaseURLProvider([this] { return service.baseUrl(); });

        PermissionProbe::setShared(&permissions);
        Workspace::setShared(&workspace);
        Accessibility::setShared(&accessibility);
        Pasteboard::setGeneral(&pasteboard);
        SyntheticKeyboard::setShared(&keyboard);
        WindowCapture::setShared(&windowCapture);
        TextRecognizer::setShared(&textRecognizer);
        AudioHardware::setShared(&audioHardware);
        OutputVolumeControl::setShared(&outputVolume);

        outputVolume.setDevice(outputDevice, {false, outputVolumes});
        outputVolume.setDefaultDevice(outputDevice);
        audioHardware.setDevices({{builtInMicrophone, QStringLiteral("builtin-uid"), builtInMicrophoneName, true,
                                   AudioTransport::builtIn}});
        audioHardware.setDefaultInputDeviceId(builtInMicrophone);
        WindowCapture::Result captured;
        captured.outcome = WindowCapture::Result::Outcome::captured;
        captured.image = QImage(200, 100, QImage::Format_RGB32);
        windowCapture.setResult(captured);

        container = std::make_unique<ModelContainer>(vantuSchema(), storeDir.filePath(QStringLiteral("vantu.store")));
        buildOrchestrator(true);
    }

    void TearDown() override
    {
        // Let every piece of work still running end before its objects go.
        recorder->releaseEncoding();
        textRecognizer.release();
        if (orchestrator)
            orchestrator->cancel();
        settle();
        QThreadPool::globalInstance()->waitForDone();
        settle();
        orchestrator.reset();
        // The volume lowering is process-wide: never leave one pending for the next test.
        SystemVolume::restoreAfterRecording();
        SystemVolume::waitForPendingChanges();
        settle();

        PermissionProbe::setShared(nullptr);
        Workspace::setShared(nullptr);
        Accessibility::setShared(nullptr);
        Pasteboard::setGeneral(nullptr);
        SyntheticKeyboard::setShared(nullptr);
        WindowCapture::setShared(nullptr);
        TextRecognizer::setShared(nullptr);
        AudioHardware::setShared(nullptr);
        OutputVolumeControl::setShared(nullptr);
        qunsetenv("VANTU_API_BASE_URL");
        clearSettings();
    }

    // A new orchestrator (the previous one, if any, goes first), set up as the application does:
    // collaborators, neighbours, the store's main context (unless `withModelContext` is false),
    // then setup().
    void buildOrchestrator(bool withModelContext)
    {
        orchestrator.reset();
        auto fakePanel = std::make_unique<FakeIndicatorPanel>();
        panel = fakePanel.get();
        recorder = std::make_shared<FakeDictationRecorder>();
        RecordingOrchestrator::Collaborators collaborators;
        collaborators.panel = std::move(fakePanel);
        collaborators.recorder = recorder;
        collaborators.client = &client;
        collaborators.auth = &auth;
        collaborators.playSound = [this](Effect effect) { sounds.append(effect); };
        orchestrator = std::make_unique<RecordingOrchestrator>(std::move(collaborators));
        orchestrator->setNeighbours({
            [this]() -> EscapeKeyMonitor* { return hotkeyMonitorRunning ? &escapeMonitor : nullptr; },
            &updates,
            [this] { ++mainWindowShows; },
        });
        if (withModelContext)
            orchestrator->setModelContext(&context());
        orchestrator->setup();
        // The tests read only what happens after the set-up.
        setupPanelCalls = panel->calls;
        panel->calls.clear();
        panel->model.events.clear();
    }

    // --- Driving -------------------------------------------------------------------------------

    // Runs the work posted so far and what it posts in turn, the desktop queue's answers included
    // (each turn waits for the questions asked of the desktop so far).
    static void settle(int turns = 8)
    {
        for (int i = 0; i < turns; ++i) {
            DesktopQueue::shared().waitUntilIdle();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    // Waits (with a hang guard, not as a pass condition on time) until the orchestrator rests in
    // `idle` with no processing task.
    bool waitForIdle()
    {
        return waitUntil([this] { return state().is(RecordingState::Kind::idle) && !orchestrator->hasProcessingTask(); });
    }
    // Waits until the processing run has ended, whatever its end.
    bool waitForProcessingEnd()
    {
        return waitUntil([this] { return !orchestrator->hasProcessingTask() && !state().is(RecordingState::Kind::processing); });
    }

    // Onboarded, signed in, microphone allowed and an editor in front: every start check passes.
    void prepareReadyToDictate()
    {
        setOnboarded(true);
        if (!auth.isAuthenticated())
            signIn();
        permissions.setMicrophoneStatus(AuthorizationStatus::authorized);
        setFrontmostApp(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"));
    }

    // The shortcut from idle, then the posted capture start: the dictation records.
    void startDictation()
    {
        orchestrator->toggleRecording();
        settle();
    }
    // Lets `duration` pass on the test clock, then the shortcut: the stop begins.
    void stopDictationAfter(std::chrono::milliseconds duration)
    {
        clock->advance(duration);
        orchestrator->toggleRecording();
        settle();
    }

    RecordingState state() const { return orchestrator->state(); }

    // --- Neighbours ----------------------------------------------------------------------------

    void setOnboarded(bool completed) { UserDefaults::standard().setBool(QStringLiteral("onboardingCompleted"), completed); }

    // Signs in through the browser round trip: signIn(), the callback with the fake service's
    // token, then the profile fetch. The opener's and the service's records are cleared afterwards.
    void signIn(const QString& email = QStringLiteral("user@example.com"))
    {
        auth.signIn();
        // The callback carries no state: the user confirms it.
        auth.setUnverifiedSignInConfirmation([](const std::optional<QString>&, std::function<void(bool)> answer) { answer(true); });
        auth.handleCallback(QStringLiteral("vantu://auth/callback?token=%1&email=%2")
                                .arg(QString::fromLatin1(routes.token),
                                     QString::fromLatin1(QUrl::toPercentEncoding(email))));
        ASSERT_TRUE(auth.isAuthenticated());
        ASSERT_TRUE(waitUntil([this] { return auth.profileFetchesInFlight() == 0; }));
        settle();
        opener.opened.clear();
        service.clearRequests();
    }

    // Makes the application frontmost, with one on-screen window big enough for the screen-text
    // capture. Applications made frontmost earlier stay running behind it.
    void setFrontmostApp(const QString& bundleID, const QString& name)
    {
        RunningApplication app;
        app.bundleID = bundleID;
        app.localizedName = name;
        const auto known = std::find_if(runningApps.begin(), runningApps.end(),
                                        [&](const RunningApplication& a) { return a.bundleID == bundleID; });
        if (known != runningApps.end()) {
            app.processID = known->processID;
            *known = app;
        } else {
            app.processID = fakeProcessID(runningApps.size());
            runningApps.append(app);
        }
        workspace.setApplications(runningApps);
        workspace.setFrontmost(app);
        workspace.setWindows(QList<WindowInfo>{{quint32(app.processID), app.processID, QRect(0, 0, 800, 600)}});
    }
    // No application in front and no window on screen.
    void clearFrontmostApp()
    {
        workspace.setFrontmost(std::nullopt);
        workspace.setWindows(QList<WindowInfo>{});
    }

    struct ModeSpec {
        QString name;
        qint64 sortOrder = 0;
        bool isEnabled = true;
        bool isDefault = false;
        QStringList apps = {};        // bundle ids bound to the mode
        QStringList urlPatterns = {}; // hosts bound to the mode
        std::optional<QString> languageCode = std::nullopt;
        QString customInstructions = QString();
    };
    // Inserts and saves a mode with its bindings.
    std::shared_ptr<DictationMode> addMode(const ModeSpec& spec)
    {
        auto mode = std::make_shared<DictationMode>(spec.name, spec.customInstructions, spec.languageCode, std::nullopt,
                                                    spec.isDefault, spec.sortOrder, std::nullopt, spec.isEnabled);
        context().insert(mode);
        for (const QString& app : spec.apps) {
            auto binding = std::make_shared<AppBinding>(app, app);
            context().insert(binding);
            binding->setMode(mode);
        }
        for (const QString& pattern : spec.urlPatterns) {
            auto binding = std::make_shared<URLBinding>(pattern);
            context().insert(binding);
            binding->setMode(mode);
        }
        context().save();
        return mode;
    }
    std::shared_ptr<DictationMode> addMode(const QString& name, qint64 sortOrder = 0, bool isEnabled = true)
    {
        return addMode(ModeSpec{name, sortOrder, isEnabled});
    }
    void removeMode(const std::shared_ptr<DictationMode>& mode)
    {
        context().remove(mode);
        context().save();
    }

    // Switches the default input to a new microphone and posts the device-change notification, as
    // the device manager does.
    void changeMicrophone(quint32 id, const QString& name, AudioTransport transport)
    {
        QList<AudioHardwareDevice> devices = audioHardware.devices();
        devices.append({id, QStringLiteral("uid-%1").arg(id), name, true, transport});
        audioHardware.setDevices(devices);
        audioHardware.setDefaultInputDeviceId(id);
        NotificationCenter::defaultCenter().post(AudioDeviceManager::devicesDidChangeNotification);
    }

    // The output volume once the queued volume changes have run.
    QList<float> currentOutputVolumes()
    {
        SystemVolume::waitForPendingChanges();
        return outputVolume.device(outputDevice).volumes;
    }
    bool outputVolumeIsLowered() { return currentOutputVolumes() != outputVolumes; }

    QStringList orchestratorLog() const { return log.messages(QStringLiteral("Orchestrator")); }
    bool orchestratorLogged(QtMsgType type, const QString& message) const
    {
        return log.contains(QStringLiteral("Orchestrator"), type, message);
    }

    // The text pasted into the frontmost application: the paste chord was posted once (since the
    // keyboard was last reset), with the text last offered on the pasteboard. Absent when nothing
    // was pasted.
    std::optional<QString> pastedText() const
    {
        const QList<FakeSyntheticKeyboard::Event> chord{{Qt::Key_V, Qt::ControlModifier, true},
                                                        {Qt::Key_V, Qt::ControlModifier, false}};
        if (keyboard.events() != chord)
            return std::nullopt;
        const QList<PasteboardItem> offered = pasteboard.offered();
        if (offered.isEmpty())
            return std::nullopt;
        for (const auto& [type, data] : offered.constLast()) {
            if (type == QLatin1String(ClipboardInserter::plainTextType))
                return QString::fromUtf8(data);
        }
        return std::nullopt;
    }
    // The plain text on the fake pasteboard, when it holds exactly one item of exactly that type.
    std::optional<QString> pasteboardPlainText() const
    {
        const QList<PasteboardItem> items = pasteboard.items();
        if (items.size() != 1 || items.first().size() != 1)
            return std::nullopt;
        const auto& [type, data] = items.first().first();
        if (!type.startsWith(QStringLiteral("text/plain")))
            return std::nullopt;
        return QString::fromUtf8(data);
    }

    ModelContext& context() { return container->mainContext(); }

    static void clearSettings()
    {
        UserDefaults& defaults = UserDefaults::standard();
        const QStringList keys = defaults.storedValues().keys();
        for (const QString& key : keys)
            defaults.remove(key);
    }

    // Declaration order is construction order: the clock before the service (its delays), the
    // log first and last.
    CapturedLog log;
    ScopedTestClock clock;
    QTemporaryDir storeDir;

    FakeService service;
    VantuServiceRoutes routes;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.orchestrator-tests")};
    UserDefaults authDefaults{storeDir.filePath(QStringLiteral("auth-settings.json"))};
    VantuAPIClient client{keychain};
    AuthManager auth{keychain, authDefaults};
    FakeUrlOpener opener;

    FakePermissionProbe permissions;
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
    FakePasteboard pasteboard;
    FakeSyntheticKeyboard keyboard;
    FakeWindowCapture windowCapture;
    HeldTextRecognizer textRecognizer;
    FakeAudioHardware audioHardware;
    FakeOutputVolume outputVolume;
    QList<RunningApplication> runningApps;

    std::unique_ptr<ModelContainer> container;

    FakeEscapeKeyMonitor escapeMonitor;
    bool hotkeyMonitorRunning = true;
    FakeUpdateGate updates;
    QList<Effect> sounds;
    int mainWindowShows = 0;

    FakeIndicatorPanel* panel = nullptr; // owned by the orchestrator
    QStringList setupPanelCalls;         // the panel's calls during setup()
    std::shared_ptr<FakeDictationRecorder> recorder;
    std::unique_ptr<RecordingOrchestrator> orchestrator;
};

} // namespace vantu::test
