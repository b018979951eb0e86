// The store's hot paths: writing history records in batches, the history screen's newest page with
// a case- and diacritic-insensitive search, counting, and the integrity check a start-up would pay.
//   build/bench/Models/bench_models_StoreBench
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/SqliteConnection.h"
#include "Models/VantuSchema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vantu;

namespace {

constexpr int rowCount = 100'000;
constexpr int batchSize = 1'000;
const QString owner = QStringLiteral("bench@example.com");

// Every 100th record mentions "Café"; the rest are ordinary mixed Chinese and English text.
void insertRecords(ModelContext& context, int first, int count)
{
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = first; i < first + count; ++i) {
        const QString polished = i % 100 == 0
            ? QStringLiteral("在 Café 跟客戶討論第 %1 號專案的時程").arg(i)
            : QStringLiteral("會議記錄 %1：下週三前完成 design review 與預算確認").arg(i);
        auto record = std::make_shared<DictationRecord>(polished, polished, 4.2, polished.size());
        record->setTimestamp(start.addSecs(i * 60));
        record->setUserEmail(owner);
        context.insert(record);
    }
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;

    Store()
    {
        container = std::make_unique<ModelContainer>(vantuSchema(), dir.filePath(QStringLiteral("vantu.store")));
        container->mainContext().setAutosaveEnabled(false);
        for (int first = 0; first < rowCount; first += batchSize) {
            insertRecords(container->mainContext(), first, batchSize);
            container->mainContext().save();
        }
    }
};

Store& filledStore()
{
    static Store store;
    return store;
}

FetchDescriptor newestPage(const QString& search)
{
    FetchDescriptor descriptor;
    descriptor.predicate = DictationRecord::userEmailPredicate(owner)
        && (Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("polishedText"), search)
            || Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("rawTranscript"), search));
    descriptor.sortBy = {SortDescriptor::reverse(QStringLiteral("timestamp"))};
    descriptor.fetchLimit = 50;
    return descriptor;
}

void BM_Insert100kInBatchesOf1000(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        ModelContainer container(vantuSchema(), dir.filePath(QStringLiteral("vantu.store")));
        container.mainContext().setAutosaveEnabled(false);
        for (int first = 0; first < rowCount; first += batchSize) {
            insertRecords(container.mainContext(), first, batchSize);
            container.mainContext().save();
        }
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}
BENCHMARK(BM_Insert100kInBatchesOf1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NewestPageInsensitiveSearch(benchmark::State& state, const char* search)
{
    ModelContext& context = filledStore().container->mainContext();
    const FetchDescriptor descriptor = newestPage(QString::fromUtf8(search));
    std::size_t rows = 0;
    for (auto _ : state)
        rows = std::size_t(context.fetch<DictationRecord>(descriptor).size());
    state.counters["rows"] = double(rows);
}
// "cafe" matches one record in a hundred (the page scans about 5,000 rows); "預算" matches 99 in a
// hundred; "nowhere" matches none (a scan of every row).
BENCHMARK_CAPTURE(BM_NewestPageInsensitiveSearch, cafe, "cafe")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NewestPageInsensitiveSearch, common, "預算")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NewestPageInsensitiveSearch, noMatch, "nowhere")->Unit(benchmark::kMillisecond);

void BM_NewestPageWithoutSearch(benchmark::State& state)
{
    ModelContext& context = filledStore().container->mainContext();
    FetchDescriptor descriptor;
    descriptor.predicate = DictationRecord::userEmailPredicate(owner);
    descriptor.sortBy = {SortDescriptor::reverse(QStringLiteral("timestamp"))};
    descriptor.fetchLimit = 50;
    for (auto _ : state)
        benchmark::DoNotOptimize(context.fetch<DictationRecord>(descriptor).size());
}
BENCHMARK(BM_NewestPageWithoutSearch)->Unit(benchmark::kMillisecond);

void BM_Count(benchmark::State& state)
{
    ModelContext& context = filledStore().container->mainContext();
    int count = 0;
    for (auto _ : state)
        count = context.fetchCount<DictationRecord>();
    state.counters["rows"] = count;
}
BENCHMARK(BM_Count)->Unit(benchmark::kMillisecond);

// `PRAGMA quick_check` over the whole 100,000-record store on a fresh read-only connection, as a
// start-up would run it before handing the store out (the file is in the page cache, as it is
// right after the previous run). Counted against the start-up goal (ready ≤ 300 ms).
void BM_QuickCheckAtOpen(benchmark::State& state)
{
    const QString path = filledStore().container->filePath();
    filledStore().container->mainContext().save();
    QString verdict;
    for (auto _ : state) {
        SqliteConnection connection(path, SqliteConnection::Access::readOnly);
        SqliteStatement check = connection.prepare(QStringLiteral("PRAGMA quick_check"));
        verdict = check.step() ? check.text(0) : QString();
    }
    state.counters["ok"] = verdict == QLatin1String("ok") ? 1 : 0;
    state.counters["MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_QuickCheckAtOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
