// The merge of a large pull, as SyncManager::pull() runs it once the answer is decoded: a job of
// the manager's JobSet merges on a context of its own in one transaction, while the GUI thread only
// waits and then takes in the announced save on the main context (which autosaves, as in the app).
//
// Cases: 1,000 / 10,000 / 100,000 new words into an empty store, and 10,000 updates over a store of
// 100,000 words. Reported per case: the time per pulled entry (it must stay flat as the pull grows),
// the longest stall of the GUI thread from the start of the merge until the main context has taken
// in its save (target: one frame, 16 ms), both on the wall clock and as the GUI thread's own
// processor time during that stall (on a busy machine the first includes the time the thread was
// not scheduled at all), and, for reference, how long the service client's
// decoding of the same answer takes (it runs on the GUI thread before the merge).
//
// A probe thread posts a call to the GUI thread, notes how long it waited to run, and posts the
// next 1 ms later: the longest wait is the longest time the GUI thread did not get back to its
// event loop.
//
// Run by hand: build/bench/Sync/bench_sync_SyncMergeBench
#include "Foundation/JobSet.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Service/SyncMessages.h"
#include "Sync/PulledChangesMerger.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>
#include <time.h>

using namespace vantu;

namespace {

using SteadyClock = std::chrono::steady_clock;

class StallProbe {
public:
    explicit StallProbe(QObject* guiObject)
    {
        pthread_getcpuclockid(pthread_self(), &m_guiClock);
        m_thread = std::thread([this, guiObject] { run(guiObject); });
    }
    ~StallProbe()
    {
        m_stopping.store(true);
        m_thread.join();
    }
    // The longest wait of a posted call, on the wall clock (it includes the time the busy machine
    // did not run the GUI thread at all).
    double longestMs() const { return double(m_longestNs.load()) / 1e6; }
    // The most processor time the GUI thread spent while one posted call waited: the work that kept
    // it from its event loop, whatever the load of the machine.
    double longestWorkMs() const { return double(m_longestWorkNs.load()) / 1e6; }
    void reset()
    {
        m_longestNs.store(0);
        m_longestWorkNs.store(0);
    }

private:
    static qint64 cpuNs(clockid_t clock)
    {
        timespec time{};
        clock_gettime(clock, &time);
        return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    }
    static void raise(std::atomic<qint64>& longest, qint64 value)
    {
        qint64 current = longest.load();
        while (value > current && !longest.compare_exchange_weak(current, value)) {
        }
    }

    void run(QObject* guiObject)
    {
        while (!m_stopping.load()) {
            auto answered = std::make_shared<std::atomic<bool>>(false);
            const auto posted = SteadyClock::now();
            const qint64 workBefore = cpuNs(m_guiClock);
            QMetaObject::invokeMethod(
                guiObject,
                [this, answered, posted, workBefore] {
                    raise(m_longestNs, std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - posted).count());
                    raise(m_longestWorkNs, cpuNs(CLOCK_THREAD_CPUTIME_ID) - workBefore);
                    answered->store(true);
                },
                Qt::QueuedConnection);
            while (!answered->load() && !m_stopping.load())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    clockid_t m_guiClock{};
    std::atomic<bool> m_stopping = false;
    std::atomic<qint64> m_longestNs = 0;
    std::atomic<qint64> m_longestWorkNs = 0;
    std::thread m_thread;
};

const QString storedTime = QStringLiteral("2026-01-01T00:00:00.000Z");
const QString pulledTime = QStringLiteral("2026-02-01T00:00:00.000Z");

QString wordText(int i)
{
    return QStringLiteral("詞彙 word %1").arg(i);
}

// The pull answer as the service sends it: `count` words from `first` on.
QByteArray pullBody(int first, int count)
{
    QJsonArray dictionary;
    for (int i = first; i < first + count; ++i)
        dictionary.append(QJsonObject{{"word", wordText(i)}, {"category", "Tech"}, {"isDeleted", false}, {"updatedAt", pulledTime}});
    return QJsonDocument(QJsonObject{{"dictionary", dictionary},
                                     {"dictionaryCategories", QJsonArray()},
                                     {"modes", QJsonArray()},
                                     {"preferences", QJsonArray()},
                                     {"serverTime", pulledTime}})
        .toJson(QJsonDocument::Compact);
}

void fillStore(ModelContext& context, int count)
{
    const QDateTime time(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        auto word = std::make_shared<DictionaryWord>(wordText(i), std::nullopt, false);
        word->setUpdatedAt(time);
        context.insert(word);
        if (i % 5000 == 4999)
            context.save();
    }
    context.save();
}

// range(0): words pulled; range(1): words stored before (the pull updates the first of them).
void BM_MergePull(benchmark::State& state)
{
    const int pulled = int(state.range(0));
    const int stored = int(state.range(1));
    QObject guiObject;
    double perEntryUs = 0;
    double stallMs = 0;
    double workMs = 0;
    double decodeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ModelContainer container(vantuSchema(), dir.filePath(QStringLiteral("vantu.store")));
        fillStore(container.mainContext(), stored);
        const QByteArray body = pullBody(0, pulled);
        QElapsedTimer decoding;
        decoding.start();
        const SyncPullResponse response = SyncPullResponse::decode(body);
        decodeMs = double(decoding.nsecsElapsed()) / 1e6;
        // Something shown on the main context, as the dictionary screen holds its rows.
        const auto shown = container.mainContext().fetch<DictionaryWord>(FetchDescriptor{std::nullopt, {}, 200, 0});
        bool announced = false;
        QObject::connect(&container.mainContext(), &ModelContext::changed, &guiObject, [&announced] { announced = true; });
        JobSet jobs;
        StallProbe probe(&guiObject);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        probe.reset();
        QElapsedTimer merging;
        merging.start();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QFuture<PulledChangesMerger::Kept> merge = jobs.run([&container, &response, now](const CancellationToken& token) {
            return PulledChangesMerger::mergeInOwnContext(container, response, {}, now, token);
        });
        // Blocks until an event comes (the probe posts one every millisecond or so): the GUI thread
        // idles as it would in its event loop, instead of spinning.
        while (!merge.isFinished() || !announced)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double elapsedUs = double(merging.nsecsElapsed()) / 1e3;
        stallMs = probe.longestMs();
        workMs = probe.longestWorkMs();
        perEntryUs = elapsedUs / pulled;

        state.PauseTiming();
        QObject::disconnect(&container.mainContext(), nullptr, &guiObject, nullptr);
        state.ResumeTiming();
    }
    state.counters["per_entry_us"] = perEntryUs;
    state.counters["gui_stall_ms"] = stallMs;
    state.counters["gui_work_ms"] = workMs;
    state.counters["decode_on_gui_ms"] = decodeMs;
}

BENCHMARK(BM_MergePull)
    ->ArgNames({"pulled", "stored"})
    ->Args({1'000, 0})
    ->Args({10'000, 0})
    ->Args({100'000, 0})
    ->Args({10'000, 100'000})
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
