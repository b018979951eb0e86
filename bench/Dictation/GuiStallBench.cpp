// The longest stall of the GUI thread during one dictation, from the shortcut to the paste, while
// the desktop's peers are slow: every accessibility question takes as long as one AT-SPI call that
// runs into its time-out (250 ms), and every keyring read takes 300 ms (a slow secret service). The
// target is one frame, 16 ms: the indicator must keep moving and the shortcut must answer at once.
//
// A probe thread posts a call to the GUI thread, notes how long it waited to run, and posts the
// next 1 ms later: the longest wait is the longest time the GUI thread did not get back to its
// event loop. The orchestrator runs with the fakes of the tests (indicator, recorder), a browser in
// front whose address field holds an address, a loopback service on the GUI thread (its own work
// counts against the GUI thread too), and a test clock moved forward for the recording's length.
//
// Run by hand: build/bench/Dictation/bench_dictation_GuiStallBench

#include "Dictation/BrowserURLDetector.h"
#include "Dictation/RecordingOrchestrator.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/Clock.h"
#include "Foundation/TestClock.h"
#include "Foundation/UserDefaults.h"
#include "Models/ModelContainer.h"
#include "Models/VantuSchema.h"
#include "Platform/Accessibility.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakePasteboard.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeSyntheticKeyboard.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/Pasteboard.h"
#include "Platform/PermissionProbe.h"
#include "Platform/SyntheticKeyboard.h"
#include "Platform/Workspace.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/OrchestratorFakes.h"
#include "DictationBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vantu;
using namespace std::chrono_literals;
using vantu::bench::pumpUntil;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto accessibilityDelay = 250ms;
constexpr auto keyringDelay = 300ms;
const QString browserID = QStringLiteral("org.example.Browser");

// Answers as the fake does, each question after the delay of an application that does not answer.
class SlowAccessibility final : public Accessibility {
public:
    std::shared_ptr<AccessibleElement> focusedElement(qint64 processID) override
    {
        std::this_thread::sleep_for(accessibilityDelay);
        return answers.focusedElement(processID);
    }
    std::shared_ptr<AccessibleElement> focusedWindow(qint64 processID) override
    {
        std::this_thread::sleep_for(accessibilityDelay);
        return answers.focusedWindow(processID);
    }
    FakeAccessibility answers;
};

// The fake store, each read after the delay of a slow secret service.
class SlowSecretStore final : public SecretStore {
public:
    ReadResult read(const QString& service, const QString& account) override
    {
        std::this_thread::sleep_for(keyringDelay);
        return store.read(service, account);
    }
    Status write(const QString& service, const QString& account, const QByteArray& secret) override
    {
        return store.write(service, account, secret);
    }
    Status remove(const QString& service, const QString& account) override { return store.remove(service, account); }
    std::optional<QStringList> accounts(const QString& service) override { return store.accounts(service); }
    Status removeAll(const QString& service) override { return store.removeAll(service); }
    FakeSecretStore store;
};

// Measures how long calls posted to the GUI thread wait before they run.
class StallProbe {
public:
    explicit StallProbe(QObject* guiObject)
        : m_thread([this, guiObject] { run(guiObject); })
    {
    }
    ~StallProbe()
    {
        m_stopping.store(true);
        m_thread.join();
    }
    // The longest wait since the last reset, in milliseconds.
    double longestMs() const { return double(m_longestNs.load()) / 1e6; }
    void reset() { m_longestNs.store(0); }

private:
    void run(QObject* guiObject)
    {
        while (!m_stopping.load()) {
            const auto posted = SteadyClock::now();
            auto ran = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(guiObject, [ran] { ran->store(true); }, Qt::QueuedConnection);
            while (!ran->load() && !m_stopping.load()) {
                note(SteadyClock::now() - posted);
                std::this_thread::sleep_for(100us);
            }
            note(SteadyClock::now() - posted);
            std::this_thread::sleep_for(1ms);
        }
    }
    void note(SteadyClock::duration waited)
    {
        const qint64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count();
        qint64 longest = m_longestNs.load();
        while (ns > longest && !m_longestNs.compare_exchange_weak(longest, ns)) {
        }
    }

    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_longestNs{0};
    std::thread m_thread;
};

// Everything the orchestrator stands on, made once for the process.
struct Bench {
    Bench()
    {
        Clock::setShared(&clock);
        PermissionProbe::setShared(&permissions);
        Workspace::setShared(&workspace);
        Accessibility::setShared(&accessibility);
        Pasteboard::setGeneral(&pasteboard);
        SyntheticKeyboard::setShared(&keyboard);
        service.start();
        routes.installOn(service);
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        client.setBaseURLProvider([this] { return service.baseUrl(); });
        service.route("POST", QStringLiteral("/api/v1/transcribe"),
                      test::FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", "send the report today"},
                                                                              {"likelyNoSpeech", false}})));
        service.route("POST", QStringLiteral("/api/v1/polish"),
                      test::FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", "Send the report today."},
                                                                              {"provider", "bench"},
                                                                              {"model", "bench"}})));

        UserDefaults::standard().setBool(QStringLiteral("onboardingCompleted"), true);
        UserDefaults::standard().setBool(QStringLiteral("screenContextEnabled"), false);
        permissions.setMicrophoneStatus(AuthorizationStatus::authorized);
        auth.signIn();
        auth.handleCallback(QStringLiteral("vantu://auth/callback?token=%1&email=bench%40example.com")
                                .arg(QString::fromLatin1(routes.token)));
        pumpUntil([this] { return auth.profileFetchesInFlight() == 0; });

        BrowserURLDetector::registerBrowserForTesting(browserID);
        const RunningApplication browser{4242, browserID, QStringLiteral("Browser")};
        workspace.setApplications({browser});
        workspace.setFrontmost(browser);
        workspace.setWindows(QList<WindowInfo>{{1, browser.processID, QRect(0, 0, 800, 600)}});
        auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
        window->addChild(AccessibleRole::textField)->setValue(QStringLiteral("mail.example.com/inbox"));
        accessibility.answers.setFocusedWindow(browser.processID, window);
        accessibility.answers.setFocusedElement(browser.processID,
                                                std::make_shared<FakeAccessibleElement>(AccessibleRole::textArea));

        container = std::make_unique<ModelContainer>(vantuSchema(), storeDir.filePath(QStringLiteral("vantu.store")));
        recorder = std::make_shared<test::FakeDictationRecorder>();
        recorder->setOutcome(AudioEncodeOutcome::success({QByteArray("OggS stt"), QByteArray("OggS audio")}));
        orchestrator = vantu::bench::makeOrchestrator(recorder, client, auth, container->mainContext());
    }
    ~Bench()
    {
        orchestrator.reset();
        SyntheticKeyboard::setShared(nullptr);
        Pasteboard::setGeneral(nullptr);
        Accessibility::setShared(nullptr);
        Workspace::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    TestClock clock;
    FakePermissionProbe permissions;
    FakeWorkspace workspace;
    SlowAccessibility accessibility;
    FakePasteboard pasteboard;
    FakeSyntheticKeyboard keyboard;
    FakeUrlOpener opener;
    test::FakeService service;
    test::VantuServiceRoutes routes;
    SlowSecretStore secrets;
    KeychainManager keychain{secrets};
    VantuAPIClient client{keychain};
    AuthManager auth{keychain, UserDefaults::standard()};
    QTemporaryDir storeDir;
    std::unique_ptr<ModelContainer> container;
    std::shared_ptr<test::FakeDictationRecorder> recorder;
    std::unique_ptr<RecordingOrchestrator> orchestrator;
};

// Made in main(), after the application object, and gone before it.
Bench* benchInstance = nullptr;

void BM_LongestGuiStallDuringADictation(benchmark::State& state)
{
    Bench& b = *benchInstance;
    if (!b.auth.isAuthenticated()) {
        state.SkipWithError("the sign-in did not complete");
        return;
    }
    QObject guiObject;
    double longest = 0;
    for (auto _ : state) {
        const qsizetype pastes = b.keyboard.events().size();
        StallProbe probe(&guiObject);
        b.orchestrator->toggleRecording();
        if (!pumpUntil([&] {
                const auto app = b.orchestrator->activeApp();
                return b.recorder->capturing && app && app->browserURL;
            })) {
            state.SkipWithError("the recording did not start or the address never arrived");
            return;
        }
        b.clock.advance(2s);
        b.orchestrator->toggleRecording();
        if (!pumpUntil([&] {
                return b.orchestrator->state().is(RecordingState::Kind::idle) && !b.orchestrator->hasProcessingTask();
            })
            || b.keyboard.events().size() != pastes + 2) {
            state.SkipWithError("the dictation did not end in a paste");
            return;
        }
        b.clock.advance(1s); // the clipboard's restore
        longest = std::max(longest, probe.longestMs());
    }
    state.counters["longest_gui_stall_ms"] = longest;
    state.counters["target_ms"] = 16;
    state.counters["peer_delay_per_question_ms"] = double(accessibilityDelay.count());
}

// The same probe while the GUI thread only waits for events, as long as one dictation takes: the
// floor that the machine's own scheduling sets under the figure above.
void BM_LongestGuiStallWhileIdle(benchmark::State& state)
{
    QObject guiObject;
    double longest = 0;
    for (auto _ : state) {
        StallProbe probe(&guiObject);
        QElapsedTimer elapsed;
        elapsed.start();
        pumpUntil([&] { return elapsed.elapsed() >= 600; });
        longest = std::max(longest, probe.longestMs());
    }
    state.counters["longest_gui_stall_ms"] = longest;
}

} // namespace

BENCHMARK(BM_LongestGuiStallDuringADictation)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestGuiStallWhileIdle)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return vantu::bench::runBenchmarks(argc, argv, benchInstance);
}
