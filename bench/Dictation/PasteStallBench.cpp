// How long the GUI thread stalls around a real paste: the X11 clipboard, XTest and a real text
// window in another process (the desktop tests' application), as the orchestrator pastes (the
// clipboard read on the GUI thread's terms, the paste handed to the desktop queue, its outcome
// awaited). A probe thread posts a call to the GUI thread, notes how long it waited to run, and
// posts the next 1 ms later. The waits' p50, p99 and maximum during the pastes stand beside those
// of the same probe while the GUI thread only waits for events for as long: the floor that the
// machine's own scheduling sets. The target is one frame, 16 ms.
//
// Needs the X11 desktop of scripts/test-services. Run by hand:
//   eval "$(scripts/test-services start)"; build/bench/Dictation/bench_dictation_PasteStallBench

#include "Dictation/ClipboardInserter.h"
#include "Dictation/PasteboardSnapshot.h"
#include "DictationBenchSupport.h"
#include "Platform/Pasteboard.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <qcorotask.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace vantu;
using namespace std::chrono_literals;
using vantu::bench::pumpUntil;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Every wait of calls posted to the GUI thread, in milliseconds.
class WaitProbe {
public:
    explicit WaitProbe(QObject* guiObject)
        : m_thread([this, guiObject] { run(guiObject); })
    {
    }
    ~WaitProbe() { stop(); }
    void stop()
    {
        m_stopping.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<double> waits()
    {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }

private:
    void run(QObject* guiObject)
    {
        while (!m_stopping.load()) {
            const auto posted = SteadyClock::now();
            auto ran = std::make_shared<std::atomic<bool>>(false);
            QMetaObject::invokeMethod(guiObject, [ran] { ran->store(true); }, Qt::QueuedConnection);
            while (!ran->load() && !m_stopping.load())
                std::this_thread::sleep_for(100us);
            const double waited = std::chrono::duration<double, std::milli>(SteadyClock::now() - posted).count();
            {
                std::lock_guard lock(m_mutex);
                m_waits.push_back(waited);
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<double> m_waits;
    std::thread m_thread;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void report(benchmark::State& state, const std::vector<double>& waits, const char* prefix)
{
    state.counters[std::string(prefix) + "p50_ms"] = percentile(waits, 0.5);
    state.counters[std::string(prefix) + "p99_ms"] = percentile(waits, 0.99);
    state.counters[std::string(prefix) + "max_ms"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
}

// The desktop tests' application with its line edit focused.
struct PasteTarget {
    PasteTarget()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VANTU_DESKTOP_TEST_APP), {});
        ready = awaitLine("ready") && command("focus edit");
    }
    ~PasteTarget()
    {
        process.write("quit\n");
        if (!process.waitForFinished(5000))
            process.kill();
    }
    // Waits for the answer that starts with `name`.
    bool awaitLine(const QByteArray& name)
    {
        return pumpUntil(
            [&] {
                while (process.canReadLine()) {
                    if (process.readLine().startsWith(name))
                        return true;
                }
                return process.state() == QProcess::NotRunning;
            },
            10s) && process.state() == QProcess::Running;
    }
    // Sends a command and waits for its answer (which starts with the command's name).
    bool command(const QByteArray& line)
    {
        process.write(line + '\n');
        return awaitLine(line.split(' ').first());
    }

    QProcess process;
    bool ready = false;
};

constexpr int pastesPerIteration = 5;

void BM_GuiStallAroundARealPaste(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no DISPLAY: start scripts/test-services first");
        return;
    }
    PasteTarget target;
    if (!target.ready) {
        state.SkipWithError("the paste target did not start");
        return;
    }
    // One paste outside the measurement: the clipboard's X connections open on first use.
    QFuture<ClipboardInserter::Outcome> warmUp = ClipboardInserter::insert(
        QStringLiteral("warm-up"), QString(), QCoro::waitFor(PasteboardSnapshot::captureAsync(Pasteboard::general())));
    if (!pumpUntil([&] { return warmUp.isFinished(); })) {
        state.SkipWithError("the first paste never ended");
        return;
    }
    QObject guiObject;
    std::vector<double> pasting, idle;
    int delivered = 0, pastes = 0;
    qint64 pastingMs = 0;
    for (auto _ : state) {
        target.command("clear");
        QElapsedTimer elapsed;
        elapsed.start();
        {
            WaitProbe probe(&guiObject);
            for (int i = 0; i < pastesPerIteration; ++i) {
                PasteboardSnapshot snapshot = QCoro::waitFor(PasteboardSnapshot::captureAsync(Pasteboard::general()));
                QFuture<ClipboardInserter::Outcome> pasted =
                    ClipboardInserter::insert(QStringLiteral("Send the report today."), QString(), std::move(snapshot));
                if (!pumpUntil([&] { return pasted.isFinished(); })) {
                    state.SkipWithError("a paste never ended");
                    return;
                }
                ++pastes;
                delivered += pasted.result() == ClipboardInserter::Outcome::delivered ? 1 : 0;
            }
            probe.stop();
            const std::vector<double> waits = probe.waits();
            pasting.insert(pasting.end(), waits.begin(), waits.end());
        }
        pastingMs = elapsed.elapsed();
        {
            WaitProbe probe(&guiObject);
            QElapsedTimer idleTime;
            idleTime.start();
            pumpUntil([&] { return idleTime.elapsed() >= pastingMs; });
            probe.stop();
            const std::vector<double> waits = probe.waits();
            idle.insert(idle.end(), waits.begin(), waits.end());
        }
    }
    report(state, pasting, "paste_");
    report(state, idle, "idle_");
    state.counters["pastes"] = pastes;
    state.counters["delivered"] = delivered;
    state.counters["target_ms"] = 16;
}

} // namespace

BENCHMARK(BM_GuiStallAroundARealPaste)->Iterations(4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The fixture is the system's own: the X11 clipboard, XTest and the desktop queue.
    struct NoFixture {};
    NoFixture* none = nullptr;
    return vantu::bench::runBenchmarks(argc, argv, none);
}
