// Reading stored recordings back: how much audio our recordings hold per kilobyte (what the
// decoder's bound by size rests on), what streams of empty frames that claim hours decode to and
// at what cost, and the decoding time per recorded minute.
//   build/bench/Audio/bench_audio_OggOpusDecodeBench
// Targets: the crafted streams in at most 100 ms and 50 MB of peak memory each.

#include "Audio/OGGOpusDecoder.h"
#include "Audio/OGGOpusEncoder.h"

#include "CraftedOggStreams.h"
#include "SynthesizedAudio.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLoggingCategory>

#include <fstream>

using namespace vantu;
using namespace vantu::test;

namespace {

constexpr int rate = 48000;

// This process's resident memory in kB: now, and at its peak since resetPeakMemory().
qint64 statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// `seconds` of a recording of the given kind, written by our writer at 16 kbit/s.
QByteArray recording(const std::string& kind, int seconds)
{
    static const std::vector<float> speech =
        speechSamples(QStringLiteral("Please send the quarterly report to the whole team before Friday, and remind "
                                     "everyone that the review meeting moves to half past ten. Thanks."));
    const size_t count = size_t(seconds) * rate;
    std::vector<float> samples;
    if (kind == "digital silence") {
        samples = silence(count);
    } else if (kind == "quiet room") {
        samples = roomSilence(count);
    } else if (kind == "loud tone") {
        samples = tone(440, count, 0.9f);
    } else {
        samples.resize(count);
        for (size_t i = 0; i < count && !speech.empty(); ++i)
            samples[i] = speech[i % speech.size()];
        if (kind == "speech in room noise")
            samples = mixedAtSnr(samples, pinkNoise(count), 15);
    }
    return OGGOpusEncoder::encode(chunked(samples), std::nullopt, 16000).value_or(QByteArray());
}

// Seconds of audio per kB of packet data (and of the whole file) in a minute of each kind, and
// whether the decoder gives all of it back.
void BM_SecondsPerKilobyte(benchmark::State& state, std::string kind)
{
    const QByteArray stream = recording(kind, 60);
    const qint64 packets = OGGOpusDecoder::packets(stream).size();
    std::optional<std::vector<float>> decoded;
    for (auto _ : state)
        decoded = OGGOpusDecoder::decode(stream);
    const double seconds = double(packets) * 960 / rate;
    state.counters["s_per_kB_packets"] = seconds / (double(packetBytes(stream)) / 1000);
    state.counters["s_per_kB_file"] = seconds / (double(stream.size()) / 1000);
    state.counters["bound_margin"] =
        double(packetBytes(stream) * OGGOpusDecoder::maximumSamplesPerPacketByte) / double(packets * 960);
    state.counters["decoded_whole"] = decoded && qint64(decoded->size()) == packets * 960 ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_SecondsPerKilobyte, speech, std::string("speech"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SecondsPerKilobyte, speechInRoomNoise, std::string("speech in room noise"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SecondsPerKilobyte, quietRoom, std::string("quiet room"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SecondsPerKilobyte, digitalSilence, std::string("digital silence"))->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SecondsPerKilobyte, loudTone, std::string("loud tone"))->Iterations(1)->Unit(benchmark::kMillisecond);

// A stream of empty frames whose granule positions claim hours: time and peak memory per decode.
void BM_DecodeEmptyFrames(benchmark::State& state, bool toWAV)
{
    const QByteArray stream = tocOnlyStream(qsizetype(state.range(0)));
    qint64 peak = 0;
    qint64 produced = 0;
    for (auto _ : state) {
        const qint64 before = statusKilobytes("VmRSS:");
        resetPeakMemory();
        if (toWAV) {
            const std::optional<QByteArray> wav = OGGOpusDecoder::decodeToWAV(stream);
            produced = wav ? wav->size() : 0;
        } else {
            const std::optional<std::vector<float>> samples = OGGOpusDecoder::decode(stream);
            produced = samples ? qint64(samples->size() * sizeof(float)) : 0;
        }
        peak = std::max(peak, statusKilobytes("VmHWM:") - before);
    }
    state.counters["output_MB"] = double(produced) / 1e6;
    state.counters["peak_MB"] = double(peak) * 1024 / 1e6;
    state.counters["audio_s"] = double(OGGOpusDecoder::sampleLimit(stream)) / rate;
}
BENCHMARK_CAPTURE(BM_DecodeEmptyFrames, floats, false)->Arg(107'400)->Arg(252'927)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeEmptyFrames, wav, true)->Arg(107'400)->Arg(252'927)->Unit(benchmark::kMillisecond);

// For comparison: writing once to every page of as much fresh memory as the floats of the larger
// crafted stream take. A decoder that fills that much cannot be faster than the machine's page faults.
void BM_TouchFreshMemory(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0));
    for (auto _ : state) {
        std::vector<float> fresh;
        fresh.reserve(bytes / sizeof(float));
        fresh.resize(bytes / sizeof(float));
        benchmark::DoNotOptimize(fresh.data());
    }
}
BENCHMARK(BM_TouchFreshMemory)->Arg(46'120'320)->Unit(benchmark::kMillisecond);

// Decoding a recording of speech in room noise for playback, per recorded minute.
void BM_DecodeToWAVPerRecordedMinute(benchmark::State& state)
{
    const int minutes = int(state.range(0));
    const QByteArray stream = recording("speech in room noise", minutes * 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(OGGOpusDecoder::decodeToWAV(stream));
    state.counters["ms_per_minute"] =
        benchmark::Counter(double(minutes) / 1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeToWAVPerRecordedMinute)->ArgName("minutes")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The decoder logs every run at info level; keep the log out of the measurement.
    QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.*.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
