// The history and home screens over a long history: 100,000 records of one owner over three years,
// mixed Chinese and English, 1 % of them holding a rare accented word. Each case runs from the call
// to the result shown on the GUI thread (worker hops included).
//   build/bench/History/bench_history_HistoryBench
// Targets: a first page (no search, a common word, the rare word typed without its accent) within
// 10 ms; a home load within 50 ms. Reported only: a search matching nothing (a scan of every record),
// the home screen's grouped query alone, and clearing 100,000 records with kept audio.
#include "Features/History/HistoryViewModel.h"
#include "Features/Home/HomeViewModel.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Service/AuthManager.h"
#include "Service/KeychainManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace vantu;

namespace {

constexpr int recordCount = 100'000;
constexpr int batchSize = 1'000;
constexpr qint64 keptAudioBytes = 2'048;
const QString owner = QStringLiteral("bench@example.com");

const QStringList ordinaryTexts = {
    QStringLiteral("會議記錄 %1：下週三前完成 design review 與預算確認"),
    QStringLiteral("Reminder %1: send the quarterly report to the finance team"),
    QStringLiteral("今天下午和客戶通話 %1 次，確認交貨時間"),
    QStringLiteral("Draft %1 of the release notes, 請同事幫忙校對"),
};

// Newest first from now, one every 15 minutes or so (three years); every 100th holds the rare word.
void insertRecords(ModelContext& context, int first, int count, bool withAudio)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = first; i < first + count; ++i) {
        const QString text = i % 100 == 42 ? QStringLiteral("甜點 %1：crème brûlée 和咖啡").arg(i)
                                           : ordinaryTexts.at(i % ordinaryTexts.size()).arg(i);
        auto record = std::make_shared<DictationRecord>(
            text, text, 3.0 + i % 40, text.size(),
            withAudio ? std::optional<QByteArray>(QByteArray(keptAudioBytes, char('a' + i % 26))) : std::nullopt,
            std::nullopt, std::nullopt, std::nullopt, owner);
        record->setTimestamp(now.addSecs(-qint64(i) * 946));
        context.insert(record);
    }
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;

    explicit Store(bool withAudio)
    {
        container = std::make_unique<ModelContainer>(vantuSchema(), dir.filePath(QStringLiteral("vantu.store")));
        ModelContext& context = container->mainContext();
        context.setAutosaveEnabled(false);
        for (int first = 0; first < recordCount; first += batchSize) {
            insertRecords(context, first, batchSize, withAudio);
            context.save();
        }
    }
};

// The sign-in state of the owner, over an in-memory secret store.
struct SignedIn {
    QTemporaryDir dir;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.history-bench")};
    UserDefaults defaults{dir.filePath(QStringLiteral("auth-settings.json"))};
    AuthManager auth{keychain, defaults};

    SignedIn()
    {
        keychain.save(QStringLiteral("bench-token"), KeychainManager::Key::jwtToken);
        keychain.save(owner, KeychainManager::Key::userEmail);
        auth.restoreSession();
        AuthManager::setShared(&auth);
    }
};

Store& readStore()
{
    static SignedIn signedIn;
    static Store store(false);
    return store;
}

// Processes events until `done`; a hang guard of a minute.
void waitFor(const std::function<bool()>& done, benchmark::State& state)
{
    QDeadlineTimer guard(std::chrono::minutes(1));
    while (!done()) {
        if (guard.hasExpired()) {
            state.SkipWithError("no result within a minute");
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!done())
            QThread::usleep(50);
    }
}

void BM_HistoryFirstPage(benchmark::State& state, const char* search)
{
    ModelContext& context = readStore().container->mainContext();
    HistoryViewModel model;
    model.setSearchText(QString::fromUtf8(search));
    for (auto _ : state) {
        model.loadFirstPage(context);
        waitFor([&model] { return !model.isLoading(); }, state);
    }
    state.counters["rows"] = double(model.records().size());
}
BENCHMARK_CAPTURE(BM_HistoryFirstPage, noSearch, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HistoryFirstPage, commonWord, "report")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HistoryFirstPage, rareWordWithoutAccent, "brulee")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HistoryFirstPage, matchesNothing, "nowhere")->Unit(benchmark::kMillisecond);

void BM_HomeLoad(benchmark::State& state)
{
    ModelContext& context = readStore().container->mainContext();
    HomeViewModel model;
    for (auto _ : state) {
        model.load(context);
        waitFor([&model] { return !model.isLoading(); }, state);
    }
    state.counters["records"] = double(model.recordCount());
    state.counters["days"] = double(model.activityData().size());
}
BENCHMARK(BM_HomeLoad)->Unit(benchmark::kMillisecond);

void BM_HomeGroupedQuery(benchmark::State& state)
{
    ModelContext& context = readStore().container->mainContext();
    AggregateDescriptor perDay;
    perDay.predicate = DictationRecord::userEmailPredicate(owner)
        && Predicate::greaterThanOrEqual(QStringLiteral("timestamp"),
                                         HomeViewModel::firstActivityDay(QDate::currentDate()).startOfDay());
    perDay.sums = {QStringLiteral("durationSeconds"), QStringLiteral("characterCount")};
    perDay.groupByDayOf = QStringLiteral("timestamp");
    qsizetype days = 0;
    for (auto _ : state)
        days = context.aggregate<DictationRecord>(perDay).size();
    state.counters["days"] = double(days);
}
BENCHMARK(BM_HomeGroupedQuery)->Unit(benchmark::kMillisecond);

void BM_ClearHistoryWithKeptAudio(benchmark::State& state)
{
    readStore();  // signed in
    for (auto _ : state) {
        state.PauseTiming();
        Store store(true);
        ModelContext& context = store.container->mainContext();
        HistoryViewModel model;
        model.loadFirstPage(context);
        state.ResumeTiming();

        QElapsedTimer onGuiThread;
        onGuiThread.start();
        model.deleteAll(context);
        state.counters["guiThreadMs"] = double(onGuiThread.nsecsElapsed()) / 1e6;
        waitFor([&model] { return !model.isDeletingAll(); }, state);

        state.PauseTiming();
        if (context.fetchCount<DictationRecord>() != 0)
            state.SkipWithError("records left after clearing");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClearHistoryWithKeptAudio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AuthManager::setShared(nullptr);
    return 0;
}
