// From the stop of a dictation to the first byte of its upload arriving at the service, for a 10 s
// and a 60 s dictation: the orchestrator's whole way from the shortcut's stop through the encoding
// (the real recorder's encode step: voice trim, normalisation, Ogg/Opus), the glossary of a real
// store and the multipart request, to a loopback service on a thread of its own that notes when the
// first body byte of POST /api/v1/transcribe arrives. The service then answers "no speech", so each
// run ends quietly without polish or paste.
//
// The microphone is replaced by a recorder that hands back speech made with espeak-ng and sox when
// the benchmark starts (repeated to the length), with the voice probabilities of the real noise
// processor. Time inside the orchestrator runs on a TestClock moved forward by the dictation's
// length between the start and the stop, so the recording counts as 10 s / 60 s long.
//
// The time column is the stop-to-first-byte interval; the CPU column counts every thread of the
// process over the whole iteration (the start, the stop, the upload and the quiet end of the run).
// What is faked is printed with the results.
//
// Run by hand: build/bench/Dictation/bench_dictation_StopToUploadBench

#include "Audio/AudioRecorder.h"
#include "Audio/NoiseProcessor.h"
#include "Audio/SynthesizedAudio.h"
#include "Dictation/DictationRecorder.h"
#include "Dictation/RecordingOrchestrator.h"
#include "Foundation/Clock.h"
#include "Foundation/TestClock.h"
#include "Foundation/UserDefaults.h"
#include "Models/ModelContainer.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Platform/PermissionProbe.h"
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
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <map>

using namespace vantu;
using namespace std::chrono_literals;
using vantu::bench::pumpUntil;

namespace {

using SteadyClock = std::chrono::steady_clock;

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// A loopback HTTP/1.1 service on its own thread, so that the moment bytes arrive is noted whatever
// the GUI thread is doing. Answers POST /api/v1/transcribe with "no speech" and everything else
// (the profile) with a profile.
class LoopbackService : public QObject {
public:
    LoopbackService()
    {
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(this, [this] {
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, &LoopbackService::accept);
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        }, Qt::BlockingQueuedConnection);
    }
    ~LoopbackService() override
    {
        QMetaObject::invokeMethod(this, [this] {
            delete m_server;
            m_server = nullptr;
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }
    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

    // Forgets the last upload's arrival.
    void reset() { m_firstUploadByte.store(0); }
    // When the first body byte of the latest upload arrived (steady clock, ns); 0 while none did.
    qint64 firstUploadByte() const { return m_firstUploadByte.load(); }

private:
    struct Pending {
        QByteArray data;
        qsizetype headerEnd = -1;
        qint64 bodyLength = 0;
        bool upload = false;
        bool noted = false;
    };

    void accept()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            auto pending = std::make_shared<Pending>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] { read(socket, *pending); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket* socket, Pending& pending)
    {
        pending.data += socket->readAll();
        const qint64 now = steadyNanoseconds();
        while (true) {
            if (pending.headerEnd < 0) {
                const qsizetype end = pending.data.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                pending.headerEnd = end + 4;
                const QByteArray head = pending.data.left(end);
                pending.upload = head.startsWith("POST /api/v1/transcribe ");
                pending.bodyLength = 0;
                for (const QByteArray& line : head.split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        pending.bodyLength = line.mid(15).trimmed().toLongLong();
                }
            }
            // The data of this read that lies past the header holds the first body byte.
            if (pending.upload && !pending.noted && pending.bodyLength > 0 && pending.data.size() > pending.headerEnd) {
                m_firstUploadByte.store(now);
                pending.noted = true;
            }
            const qsizetype total = pending.headerEnd + pending.bodyLength;
            if (pending.data.size() < total)
                return;
            const QByteArray body = pending.upload && pending.bodyLength > 0
                ? QByteArray(R"({"text":"","likelyNoSpeech":true,"provider":"bench","model":"bench"})")
                : QByteArray(R"({"email":"bench@example.com","name":"Bench","image":null})");
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            pending.data.remove(0, total);
            pending.headerEnd = -1;
            pending.upload = false;
            pending.noted = false;
        }
    }

    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    std::atomic<qint64> m_firstUploadByte{0};
};

// The dictation's recorder with the microphone replaced: each stop hands back the prepared capture;
// the encode step is the real one.
class PreparedRecorder final : public DictationRecorder {
public:
    void startCapture() override { m_capturing = true; }
    std::optional<CapturedAudio> stopCapture() override
    {
        if (!m_capturing || !next)
            return std::nullopt;
        m_capturing = false;
        std::optional<CapturedAudio> captured = std::move(next);
        next.reset();
        return captured;
    }
    AudioEncodeOutcome encode(const CapturedAudio& audio) const override { return AudioRecorder::encode(audio); }

    std::optional<CapturedAudio> next;

private:
    bool m_capturing = false;
};

// `seconds` of dictation as the microphone delivers it: half a second of room noise, the phrase
// repeated, half a second of room noise, in 480-frame buffers, with the noise processor's voice
// probabilities.
const CapturedAudio& capturedDictation(int seconds)
{
    static std::map<int, CapturedAudio> cache;
    if (auto found = cache.find(seconds); found != cache.end())
        return found->second;
    static const std::vector<float> phrase = test::speechSamples(
        QStringLiteral("Please send the quarterly report to the whole team before Friday, and remind everyone "
                       "that the review meeting moves to half past ten. Thanks."));
    const size_t total = size_t(seconds) * 48000;
    std::vector<float> samples = test::roomSilence(total, 3);
    if (!phrase.empty()) {
        const std::vector<float> spoken = test::withRoomNoise(phrase, 4);
        for (size_t i = 24000; i + 24000 < total; ++i)
            samples[i] = spoken[(i - 24000) % spoken.size()];
    }
    CapturedAudio audio{test::chunked(samples, 480), AudioFormat::processingFormat(), {}};
    NoiseProcessor processor;
    for (const AudioBuffer& buffer : audio.buffers)
        processor.process(buffer);
    processor.flush(audio.format);
    audio.probabilities = processor.vadProbabilities();
    return cache.emplace(seconds, std::move(audio)).first->second;
}

// Everything the orchestrator stands on, made once for the process.
struct Bench {
    Bench()
    {
        Clock::setShared(&clock);
        PermissionProbe::setShared(&permissions);
        Workspace::setShared(&workspace);
        qputenv("VANTU_API_BASE_URL", service.baseUrl().toString().toUtf8());
        client.setBaseURLProvider([this] { return service.baseUrl(); });
        UserDefaults::standard().setBool(QStringLiteral("onboardingCompleted"), true);
        UserDefaults::standard().setBool(QStringLiteral("screenContextEnabled"), false);
        auth.signIn();
        auth.handleCallback(QStringLiteral("vantu://auth/callback?token=bench-token&email=bench%40example.com"));
        pumpUntil([this] { return auth.profileFetchesInFlight() == 0; });
        container = std::make_unique<ModelContainer>(vantuSchema(), storeDir.filePath(QStringLiteral("vantu.store")));
        recorder = std::make_shared<PreparedRecorder>();
        orchestrator = vantu::bench::makeOrchestrator(recorder, client, auth, container->mainContext());
    }
    ~Bench()
    {
        orchestrator.reset();
        Workspace::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
        Clock::setShared(nullptr);
    }

    TestClock clock;
    FakePermissionProbe permissions;
    FakeWorkspace workspace;
    FakeUrlOpener opener;
    LoopbackService service;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets};
    VantuAPIClient client{keychain};
    AuthManager auth{keychain, UserDefaults::standard()};
    QTemporaryDir storeDir;
    std::unique_ptr<ModelContainer> container;
    std::shared_ptr<PreparedRecorder> recorder;
    std::unique_ptr<RecordingOrchestrator> orchestrator;
};

// Made in main(), after the application object, and gone before it.
Bench* benchInstance = nullptr;

Bench& bench()
{
    return *benchInstance;
}

void BM_StopToFirstUploadByte(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const CapturedAudio& audio = capturedDictation(seconds);
    if (audio.buffers.empty()) {
        state.SkipWithError("espeak-ng or sox failed");
        return;
    }
    Bench& b = bench();
    if (!b.auth.isAuthenticated()) {
        state.SkipWithError("the sign-in did not complete");
        return;
    }
    for (auto _ : state) {
        // The start, as the shortcut does it, and a recording that lasts `seconds`.
        const QDateTime started = b.clock.now();
        b.orchestrator->toggleRecording();
        if (!pumpUntil([&] { return b.orchestrator->recordingStartTime() >= started && b.auth.profileFetchesInFlight() == 0; })) {
            state.SkipWithError("the recording did not start");
            return;
        }
        b.recorder->next = audio;
        b.clock.setNow(started.addSecs(seconds));
        b.service.reset();

        const qint64 stopped = steadyNanoseconds();
        b.orchestrator->toggleRecording();
        if (!pumpUntil([&] { return b.service.firstUploadByte() != 0; })) {
            state.SkipWithError("no upload arrived");
            return;
        }
        state.SetIterationTime(double(b.service.firstUploadByte() - stopped) / 1e9);

        // The service said "no speech": the run ends quietly.
        if (!pumpUntil([&] { return !b.orchestrator->hasProcessingTask(); })) {
            state.SkipWithError("the processing did not finish");
            return;
        }
    }
    state.counters["audio_s"] = double(seconds);
}

} // namespace

BENCHMARK(BM_StopToFirstUploadByte)->Arg(10)->Arg(60)->UseManualTime()->MeasureProcessCPUTime()->MinTime(3.0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::AddCustomContext("faked",
        "the desktop calls (the frontmost application and its windows, permission checks, the indicator "
        "panel, sounds), the microphone (a prepared capture of espeak-ng speech), "
        "the service (a loopback server answering \"no speech\") and the orchestrator's clock");
    benchmark::AddCustomContext("real",
        "the recorder's encode step (voice trim, normalisation, Ogg/Opus), the store and its glossary, "
        "the service client and its multipart upload over loopback TCP");
    benchmark::AddCustomContext("cpu_column", "every thread of the process, over the whole iteration");
    return vantu::bench::runBenchmarks(argc, argv, benchInstance);
}
