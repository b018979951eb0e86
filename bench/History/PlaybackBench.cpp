// Starting the playback of a long recording from the history: the GUI thread's longest stall from
// the toggle until the player plays (the decoding runs on the pool), beside decoding on the GUI
// thread as playback did before. The fake player stands for the system's, so that no sound server
// is needed; it is made from the decoded audio as the system's is.
//   build/bench/History/bench_history_PlaybackBench
// Target: no GUI-thread stall over 16 ms while a 10-minute recording starts.

#include "Audio/OGGOpusDecoder.h"
#include "Audio/OGGOpusEncoder.h"
#include "Features/History/HistoryViewModel.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakeAudioPlayer.h"

#include "SynthesizedAudio.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace vantu;

namespace {

// `minutes` of speech in room noise, written by our writer at 16 kbit/s.
QByteArray recording(int minutes)
{
    static const std::vector<float> speech = test::speechSamples(
        QStringLiteral("Please send the quarterly report to the whole team before Friday, and remind everyone that "
                       "the review meeting moves to half past ten. Thanks."));
    std::vector<float> samples(size_t(minutes) * 60 * 48000);
    for (size_t i = 0; i < samples.size() && !speech.empty(); ++i)
        samples[i] = speech[i % speech.size()];
    samples = test::mixedAtSnr(samples, test::pinkNoise(samples.size()), 15);
    return OGGOpusEncoder::encode(test::chunked(samples), std::nullopt, 16000).value_or(QByteArray());
}

// One record holding the recording as its kept audio, in a store of its own.
struct Store {
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    std::shared_ptr<DictationRecord> record;

    explicit Store(int minutes)
    {
        container = std::make_unique<ModelContainer>(vantuSchema(), dir.filePath(QStringLiteral("vantu.store")));
        record = std::make_shared<DictationRecord>(QStringLiteral("raw"), QStringLiteral("polished"), minutes * 60.0, 8,
                                                   recording(minutes), std::nullopt, std::nullopt, std::nullopt,
                                                   QStringLiteral("bench@example.com"));
        container->mainContext().insert(record);
        container->mainContext().save();
    }
};

void useFakePlayer()
{
    AudioPlayer::setFactory([](const WAVFile& file) { return std::make_unique<FakeAudioPlayer>(file); });
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The toggle, then the event loop until the player plays: the longest time the GUI thread did not
// get back to its loop (the toggle itself included), and the time until the player plays.
void BM_StartPlaybackGuiStall(benchmark::State& state)
{
    const int minutes = int(state.range(0));
    Store store(minutes);
    useFakePlayer();
    double longestStall = 0;
    double toggle = 0;
    double untilPlaying = 0;
    for (auto _ : state) {
        HistoryViewModel model;
        QElapsedTimer clock;
        clock.start();
        model.togglePlayback(store.record);
        qint64 last = clock.nsecsElapsed();
        qint64 longest = last;
        toggle = milliseconds(last);
        // A zero-interval timer fires on every turn of the loop: the gap between two of its ticks is
        // how long the GUI thread was held.
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        heartbeat.start();
        QDeadlineTimer guard(std::chrono::minutes(1));
        while (!(model.player() && model.player()->isPlaying()) && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, clock.nsecsElapsed() - last);
        if (!model.player()) {
            state.SkipWithError("the recording did not start within a minute");
            break;
        }
        untilPlaying = milliseconds(clock.nsecsElapsed());
        longestStall = std::max(longestStall, milliseconds(longest));
        model.stopPlayback();
    }
    AudioPlayer::setFactory({});
    state.counters["toggle_ms"] = toggle;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["until_playing_ms"] = untilPlaying;
}
BENCHMARK(BM_StartPlaybackGuiStall)->ArgName("minutes")->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

// As playback did before: the recording decoded to WAV and the player made on the GUI thread.
void BM_DecodeOnTheGuiThreadAsBefore(benchmark::State& state)
{
    const int minutes = int(state.range(0));
    Store store(minutes);
    useFakePlayer();
    for (auto _ : state) {
        const std::optional<QByteArray> wav = OGGOpusDecoder::decodeToWAV(*store.record->audioData());
        benchmark::DoNotOptimize(AudioPlayer::create(*wav));
    }
    AudioPlayer::setFactory({});
    state.counters["ms_per_minute"] =
        benchmark::Counter(double(minutes) / 1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeOnTheGuiThreadAsBefore)->ArgName("minutes")->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.*.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
