// The first run of a new user, in this process: the whole application object on the real platform
// classes (only the browser is a fake that records the addresses it is asked to open), the fake
// service, the session's keyring, a paced PulseAudio microphone and the X11 test desktop, all in
// private settings, data and runtime folders. The onboarding window is driven through its widgets;
// the global shortcut is pressed through XTest.
#include "Desktop/DesktopTestSupport.h"

#include "App/MainWindowManager.h"
#include "App/MenuBarViewModel.h"
#include "App/VantuApp.h"
#include "Audio/AudioBuffer.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/SynthesizedAudio.h"
#include "AudioDevices/PulseTestServer.h"
#include "Dictation/RecordingOrchestrator.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Features/Onboarding/GlassButton.h"
#include "Features/Onboarding/LoginStep.h"
#include "Features/Onboarding/OnboardingGrantedView.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingRecordingManager.h"
#include "Features/Onboarding/OnboardingView.h"
#include "Features/Onboarding/PracticeStep.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/HotkeyToggleOverride.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/SecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Support/XTestKeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <atomic>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString transcribePath = QStringLiteral("/api/v1/transcribe");
const QString polishPath = QStringLiteral("/api/v1/polish");
const QByteArray signedInToken = "firstRunSecret4821";
const QString userEmail = QStringLiteral("first.run@example.com");
const QString practicePolished = QStringLiteral("你好世界，這是我的第一次聽寫。");
const QString laterPolished = QStringLiteral("這是一次普通的聽寫。");

// How many shortcut presses the hotkey manager has handed on, read from its log line: a press
// travels from the key monitor to the GUI thread, and the test waits for it there.
std::atomic<int> shortcutPressesHandled{0};
QtMessageHandler previousMessageHandler = nullptr;

void countShortcutPresses(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("Toggle recording hotkey pressed")))
        ++shortcutPressesHandled;
    if (previousMessageHandler)
        previousMessageHandler(type, context, message);
}

// The requests that carried a recording or a text (the launch's warm-up calls send none).
QList<RecordedRequest> withBody(const QList<RecordedRequest>& requests)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : requests) {
        if (!request.body.isEmpty())
            found << request;
    }
    return found;
}

class FirstRunEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        VANTU_REQUIRE_PULSEAUDIO();
        if (!hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            VANTU_SKIP_WITHOUT_SERVICE("needs the keyring of scripts/test-services");
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(keys.isAvailable());

        // A runtime folder of this installation alone (the hand-off socket lives there); the
        // sound server stays the session's.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        if (!hasEnvironment("PULSE_SERVER") && !savedRuntime.isEmpty()) {
            qputenv("PULSE_SERVER", "unix:" + savedRuntime + "/pulse/native");
            setPulseServer = true;
        }
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        clearKeyring();

        // The microphone: a paced source that records what is played into its sink.
        AudioDeviceManager::startListening();
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        feedSink = QStringLiteral("vantu_first_run_feed_") + suffix;
        const QString source = QStringLiteral("vantu_first_run_mic_") + suffix;
        ASSERT_GE(pulse.loadPacedSource(feedSink, source, 48000), 0);
        ASSERT_TRUE(waitUntil([&] { return AudioDeviceManager::deviceID(source).has_value(); }));
        microphone = AudioDeviceManager::deviceID(source).value_or(0);
        ASSERT_NE(microphone, 0u);
        AudioDeviceManager::selectDevice(microphone);

        // The service: its sign-in page answers for a signed-in browser; the practice and the
        // later dictation get texts of their own.
        ASSERT_TRUE(service.start());
        routes.token = signedInToken;
        routes.profile = QJsonObject{{"email", userEmail}, {"name", "First Run"}};
        routes.installOn(service);
        service.route("POST", transcribePath, [](const RecordedRequest& request) {
            if (request.body.isEmpty())
                return FakeResponse::json(200, QJsonDocument(QJsonObject{{"ok", true}}));
            return FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", "hello world this is a dictation test"},
                                                                     {"likelyNoSpeech", false}}));
        });
        service.route("POST", polishPath, [](const RecordedRequest& request) {
            if (request.body.isEmpty())
                return FakeResponse::json(200, QJsonDocument(QJsonObject{{"ok", true}}));
            const bool practice = request.header("X-Onboarding") == "true";
            return FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", practice ? practicePolished : laterPolished}}));
        });
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());

        // A first run; only the sounds, the screen reading and the volume lowering are off.
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setBool(QStringLiteral("enableSoundEffects"), false);
        defaults.setBool(QStringLiteral("screenContextEnabled"), false);
        defaults.set(QStringLiteral("systemVolumeMode"), QStringLiteral("off"));
        defaults.flush();

        previousMessageHandler = qInstallMessageHandler(countShortcutPresses);
        NotificationCenter::defaultCenter().addObserver(NotificationNames::onboardingAccessibilityGranted, &observers,
                                                        [this](const Notification&) { ++accessibilityGranted; });
    }

    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObservers(&observers);
        app.reset();
        qInstallMessageHandler(previousMessageHandler);
        if (microphone) {
            AudioStreamHub::shared().stop();
            // The stream closes on its control queue: done before the test's source goes.
            AudioStreamHub::shared().waitForPendingWork();
            AudioDeviceManager::selectDevice(std::nullopt);
        }
        qunsetenv("VANTU_API_BASE_URL");
        if (!savedRuntime.isEmpty())
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        if (setPulseServer)
            qunsetenv("PULSE_SERVER");
        if (hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            clearKeyring();
    }

    static void clearKeyring()
    {
        KeychainManager keyring(SecretStore::system());
        for (KeychainManager::Key key : {KeychainManager::Key::jwtToken, KeychainManager::Key::userEmail,
                                         KeychainManager::Key::userName, KeychainManager::Key::userImage})
            keyring.remove(key);
    }

    // The onboarding flow in its window, while there is one.
    OnboardingView* flow() const
    {
        QWidget* window = app->windows().onboardingWindow();
        if (!window)
            return nullptr;
        if (auto* view = qobject_cast<OnboardingView*>(window))
            return view;
        return window->findChild<OnboardingView*>();
    }

    // The flow shows `step`, its slide finished.
    bool settlesOn(OnboardingStep step) const
    {
        return waitUntil([&] {
            OnboardingView* view = flow();
            return view && view->currentStep() == step && !view->transition() && view->stepWidget()
                && view->stepWidget()->isVisible();
        }, 60s);
    }

    // Presses and releases the default shortcut, the right Ctrl key, and waits until the press
    // has reached the GUI thread.
    bool pressShortcut()
    {
        const int before = shortcutPressesHandled.load();
        return keys.tap({"RCTL"}) && waitUntil([&] { return shortcutPressesHandled.load() > before; }, 30s);
    }

    static bool practiceManagerIdle(const OnboardingView& view)
    {
        return view.practiceManager().state() == OnboardingRecordingManager::State::idle();
    }

    // Plays the phrase, 15 dB above room noise that starts before it and goes on after it, into
    // the microphone while a recording runs, and waits until the capture has had half a second of
    // the source's own silence after it.
    void speakIntoMicrophone()
    {
        const std::vector<float> words = speechSamples(QStringLiteral("hello world this is a dictation test"));
        ASSERT_GT(words.size(), 48000u) << "espeak-ng or sox failed";
        const std::vector<float> clean = concatenated({silence(24000), words, silence(48000)});
        const std::vector<float> speech = mixedAtSnr(clean, pinkNoise(clean.size()), 15.0);

        AudioStreamHub& hub = AudioStreamHub::shared();
        ASSERT_TRUE(waitUntil([&] { return hub.isRunning() && hub.currentDeviceID() == microphone; }, 30s))
            << "the shared stream is not running on the test source";
        std::atomic<qint64> captured{0};
        const AudioStreamHub::SubscriberID counter =
            hub.addLiveSubscriber([&captured](const AudioBuffer& buffer) { captured += buffer.frameLength(); });
        // The player sends its audio without shared memory: PulseAudio 16 can abort on an assertion
        // when a client whose memfd blocks it still holds disconnects.
        qputenv("PULSE_MEMPOOL_DISABLE", "1");
        QProcess* player = PulseTestServer::play(feedSink, 48000, speech, home, &processes);
        qunsetenv("PULSE_MEMPOOL_DISABLE");
        ASSERT_TRUE(player);
        const bool played = waitUntil([&] { return player->state() == QProcess::NotRunning; }, 60s);
        const qint64 afterPlay = captured.load();
        const bool tailCaptured = played && waitUntil([&] { return captured.load() >= afterPlay + 24000; }, 30s);
        hub.unsubscribe(counter);
        ASSERT_TRUE(played) << "the player did not finish";
        ASSERT_EQ(player->exitCode(), 0);
        ASSERT_TRUE(tailCaptured) << "the capture stalled after the phrase";
    }

    // Must be destroyed last: unloads the test source.
    PulseTestServer pulse;
    QTemporaryDir home;
    QByteArray savedRuntime;
    bool setPulseServer = false;
    QString feedSink;
    quint32 microphone = 0;
    QObject processes;
    QObject observers;
    int accessibilityGranted = 0;

    FakeService service;
    VantuServiceRoutes routes;
    XTestKeys keys;
    FakeUrlOpener browser;
    std::unique_ptr<VantuApp> app;
};

} // namespace

TEST_F(FirstRunEndToEndTest, ANewUserSignsInPractisesAndThenDictates)
{
    app = std::make_unique<VantuApp>();
    ASSERT_TRUE(app->isOnlyInstance());
    RecordingOrchestrator& orchestrator = app->viewModel().orchestrator();
    // Every state the dictation engine takes, and when: none before the onboarding is complete.
    QList<RecordingState::Kind> engineStates;
    QObject::connect(&orchestrator, &RecordingOrchestrator::stateChanged, &observers,
                     [&] { engineStates << orchestrator.state().kind(); });
    app->launch();

    // A fresh profile: the onboarding window on the welcome step, no main window.
    ASSERT_TRUE(settlesOn(OnboardingStep::welcome)) << "no onboarding window on the welcome step";
    EXPECT_EQ(app->windows().mainWindow(), nullptr);
    OnboardingView& view = *flow();
    view.primaryButton()->click();
    ASSERT_TRUE(settlesOn(OnboardingStep::login));

    // Sign-in, the test playing the browser: the page the application asked to open answers with
    // its callback address, and a second start of `vantu` hands that to this instance.
    auto* login = qobject_cast<LoginStep*>(view.stepWidget());
    ASSERT_TRUE(login);
    EXPECT_FALSE(view.primaryButton()->isEnabled());
    login->signInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    ASSERT_EQ(browser.opened.size(), 1);
    const QUrl signInPage = browser.opened.first();
    ASSERT_EQ(signInPage.adjusted(QUrl::RemoveQuery | QUrl::RemovePath), service.baseUrl());

    QNetworkAccessManager network;
    QNetworkRequest pageRequest(signInPage);
    pageRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> page(network.get(pageRequest));
    ASSERT_TRUE(waitUntil([&] { return page->isFinished(); }, 30s));
    ASSERT_EQ(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    const QString callback = QString::fromUtf8(page->rawHeader("Location"));
    ASSERT_TRUE(callback.startsWith(QStringLiteral("vantu://auth/callback?")));
    EXPECT_EQ(QUrlQuery(QUrl(callback)).queryItemValue(QStringLiteral("state")),
              QUrlQuery(signInPage).queryItemValue(QStringLiteral("state")));

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(VANTU_EXECUTABLE), {callback});
    ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60s));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();

    ASSERT_TRUE(waitUntil([&] { return login->showsSignedInLook() && view.primaryButton()->isEnabled(); }, 60s))
        << "the sign-in did not reach the running instance";
    EXPECT_TRUE(AuthManager::shared().isAuthenticated());
    EXPECT_TRUE(login->signedInLook()->isVisible());
    EXPECT_EQ(login->emailLabel()->text(), userEmail);

    // The shortcut step: this desktop grants Accessibility, announced once. The shortcut does not
    // dictate while onboarding is incomplete.
    view.primaryButton()->click();
    ASSERT_TRUE(settlesOn(OnboardingStep::hotkey));
    ASSERT_TRUE(waitUntil([&] { return accessibilityGranted > 0 && view.primaryButton()->isEnabled(); }, 30s))
        << "Accessibility was not found";
    ASSERT_TRUE(waitUntil([] { return GlobalHotkeyMonitor::current() && GlobalHotkeyMonitor::current()->isStarted(); }, 30s))
        << "the shortcut was not started";
    ASSERT_TRUE(pressShortcut());
    EXPECT_TRUE(practiceManagerIdle(view)) << "the shortcut started the practice from the shortcut step";

    // The practice: the shortcut starts it, speech goes in, the shortcut ends it, and the notepad
    // types the polished text.
    view.primaryButton()->click();
    ASSERT_TRUE(settlesOn(OnboardingStep::practice));
    auto* practice = qobject_cast<PracticeStep*>(view.stepWidget());
    ASSERT_TRUE(practice);
    ASSERT_TRUE(waitUntil([] { return bool(hotkeyToggleOverride()); }));
    OnboardingRecordingManager& practiceManager = view.practiceManager();
    ASSERT_EQ(practiceManager.state(), OnboardingRecordingManager::State::idle());
    ASSERT_TRUE(pressShortcut());
    ASSERT_TRUE(waitUntil([&] { return practiceManager.state().is(OnboardingRecordingManager::State::Kind::recording); }, 30s))
        << "the shortcut did not start the practice; state " << int(practiceManager.state().kind());
    ASSERT_NO_FATAL_FAILURE(speakIntoMicrophone());
    ASSERT_TRUE(pressShortcut());
    ASSERT_TRUE(waitUntil([&] { return !practiceManager.state().is(OnboardingRecordingManager::State::Kind::recording)
                                    && !practiceManager.state().is(OnboardingRecordingManager::State::Kind::processing); },
                          90s));
    ASSERT_EQ(practiceManager.state(), OnboardingRecordingManager::State::completed(practicePolished))
        << practiceManager.state().text().toStdString();
    EXPECT_TRUE(waitUntil([&] { return practice->displayedText() == practicePolished; }, 30s))
        << practice->displayedText().toStdString();

    // The practice's transcription and polish, and only they, told the service they were onboarding.
    const QList<RecordedRequest> practiceUploads = withBody(service.requests("POST", transcribePath));
    const QList<RecordedRequest> practicePolishes = withBody(service.requests("POST", polishPath));
    ASSERT_EQ(practiceUploads.size(), 1);
    ASSERT_EQ(practicePolishes.size(), 1);
    EXPECT_EQ(practiceUploads.first().header("X-Onboarding"), "true");
    EXPECT_EQ(practicePolishes.first().header("X-Onboarding"), "true");
    EXPECT_TRUE(engineStates.isEmpty()) << "the shortcut dictated during onboarding";

    // Completion: "開始使用 Vantu" closes the onboarding window and opens the main window.
    view.primaryButton()->click();
    ASSERT_TRUE(settlesOn(OnboardingStep::completion));
    // "開始使用 Vantu", in the interface language.
    EXPECT_EQ(view.primaryButton()->text(), OnboardingView::continueTitle(OnboardingStep::completion));
    view.primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        QWidget* main = app->windows().mainWindow();
        return !app->windows().onboardingWindow() && main && main->isVisible();
    }, 30s)) << "the main window did not replace the onboarding window";
    EXPECT_EQ(accessibilityGranted, 1);

    // The shortcut now starts a normal dictation, which is not marked as onboarding.
    ASSERT_TRUE(waitUntil([] { return !hotkeyToggleOverride(); }));
    const int requestsBefore = int(service.requests().size());
    ASSERT_TRUE(pressShortcut());
    ASSERT_TRUE(waitUntil([&] { return orchestrator.recordingStartTime().has_value(); }, 30s))
        << "the shortcut did not start a dictation; state " << int(orchestrator.state().kind());
    ASSERT_NO_FATAL_FAILURE(speakIntoMicrophone());
    ASSERT_TRUE(pressShortcut());
    // No window here reads a paste: the text ends in the copy prompt (a real window's paste is the
    // desktop tests' and the application tests').
    ASSERT_TRUE(waitUntil([&] {
        return (orchestrator.state().is(RecordingState::Kind::idle) || orchestrator.state().is(RecordingState::Kind::prompt))
            && !orchestrator.hasProcessingTask();
    }, 90s)) << "the dictation did not finish";
    EXPECT_EQ(orchestrator.polishedText(), laterPolished);
    const QList<RecordedRequest> later = service.requests().mid(requestsBefore);
    QStringList laterPaths;
    for (const RecordedRequest& request : later) {
        EXPECT_FALSE(request.hasHeader("X-Onboarding")) << request.path.toStdString();
        if (!request.body.isEmpty())
            laterPaths << request.path;
    }
    EXPECT_TRUE(laterPaths.contains(transcribePath)) << laterPaths.join(u' ').toStdString();
    EXPECT_TRUE(laterPaths.contains(polishPath)) << laterPaths.join(u' ').toStdString();
}
