// Encoding a finished dictation, and the noise processor that runs on every live buffer.
// Speech is made with espeak-ng and sox when the benchmark starts.

#include "Audio/AudioConverter.h"
#include "Audio/AudioFormat.h"
#include "Audio/AudioRecorder.h"
#include "Audio/NoiseProcessor.h"
#include "Audio/OGGOpusEncoder.h"

#include <benchmark/benchmark.h>
#include <opus.h>

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vantu;

namespace {

constexpr int rate = 48000;

std::vector<float> synthesizeSpeech()
{
    char folder[] = "/tmp/vantu-bench-XXXXXX";
    if (!mkdtemp(folder))
        return {};
    const std::string wav = std::string(folder) + "/speech.wav";
    const std::string raw = std::string(folder) + "/speech.f32";
    const std::string text =
        "Please send the quarterly report to the whole team before Friday, and remind everyone that the "
        "review meeting moves to half past ten. Thanks.";
    const std::string command = "espeak-ng -w " + wav + " \"" + text + "\" && sox " + wav
        + " -r 48000 -c 1 -e floating-point -b 32 -t raw " + raw;
    std::vector<float> samples;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        samples.resize(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    std::remove(wav.c_str());
    std::remove(raw.c_str());
    rmdir(folder);
    return samples;
}

// `seconds` of dictation: half a second of room noise, the speech repeated, half a second of room
// noise, with a noise floor throughout (as a microphone delivers it).
const std::vector<float>& dictation(int seconds)
{
    static std::map<int, std::vector<float>> cache;
    auto found = cache.find(seconds);
    if (found != cache.end())
        return found->second;
    static const std::vector<float> speech = synthesizeSpeech();
    std::vector<float> samples(size_t(seconds) * rate, 0.0f);
    if (!speech.empty())
        for (size_t i = rate / 2; i + rate / 2 < samples.size(); ++i)
            samples[i] = speech[(i - rate / 2) % speech.size()];
    QRandomGenerator random(5);
    for (float& s : samples)
        s += 0.002f * float(random.generateDouble() * 2.0 - 1.0);
    return cache.emplace(seconds, std::move(samples)).first->second;
}

AudioBufferList chunked(const std::vector<float>& samples, size_t chunk)
{
    AudioBufferList buffers;
    for (size_t offset = 0; offset < samples.size(); offset += chunk)
        buffers.push_back(AudioBuffer::fromMono(
            std::span<const float>(samples.data() + offset, std::min(chunk, samples.size() - offset))));
    return buffers;
}

CapturedAudio captured(int seconds)
{
    CapturedAudio audio{chunked(dictation(seconds), 480), AudioFormat::processingFormat(), {}};
    NoiseProcessor processor;
    for (const AudioBuffer& buffer : audio.buffers)
        processor.process(buffer);
    processor.flush(audio.format);
    audio.probabilities = processor.vadProbabilities();
    return audio;
}

void setAudioCounters(benchmark::State& state, int seconds)
{
    // Seconds of audio handled per second of processing: the inverse of the real-time factor.
    state.counters["audio_s_per_s"] = benchmark::Counter(double(seconds), benchmark::Counter::kIsIterationInvariantRate);
}

// The recorder's whole encode step: trim by the voice probabilities, normalise, Ogg/Opus.
void BM_RecorderEncode(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const CapturedAudio audio = captured(seconds);
    for (auto _ : state) {
        AudioEncodeOutcome outcome = AudioRecorder::encode(audio);
        benchmark::DoNotOptimize(outcome.result.sttData.data());
    }
    setAudioCounters(state, seconds);
}

// The steps before the writer: the trim and the peak normalisation.
void BM_TrimAndNormalise(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const CapturedAudio audio = captured(seconds);
    qint64 frames = 0;
    for (const AudioBuffer& buffer : audio.buffers)
        frames += buffer.frameLength();
    for (auto _ : state) {
        benchmark::DoNotOptimize(AudioConverter::trimSilence(audio.probabilities, 480, frames, 0.9f));
        AudioBufferList normalized = AudioRecorder::normalize(audio.buffers);
        benchmark::DoNotOptimize(normalized.data());
    }
    setAudioCounters(state, seconds);
}

// What the recorder hands to the writer: the capture peak-normalised, and the speech range the
// voice probabilities give.
struct WriterInput {
    AudioBufferList buffers;
    std::optional<SampleRange> range;
    std::vector<float> trimmed;   // the samples of the range, back to back
};

const WriterInput& writerInput(int seconds)
{
    static std::map<int, WriterInput> cache;
    auto found = cache.find(seconds);
    if (found != cache.end())
        return found->second;
    const CapturedAudio audio = captured(seconds);
    qint64 frames = 0;
    for (const AudioBuffer& buffer : audio.buffers)
        frames += buffer.frameLength();
    WriterInput input;
    input.buffers = AudioRecorder::normalize(audio.buffers);
    const VADTrimResult trim = AudioConverter::trimSilence(audio.probabilities, 480, frames, 0.9f);
    if (trim.kind == VADTrimResult::Kind::speechRange)
        input.range = trim.range;
    std::vector<float> all;
    for (const AudioBuffer& buffer : input.buffers) {
        const auto samples = buffer.samples(0);
        all.insert(all.end(), samples.begin(), samples.end());
    }
    const qint64 lower = input.range ? std::clamp<qint64>(input.range->lower, 0, qint64(all.size())) : 0;
    const qint64 upper = input.range ? std::clamp<qint64>(input.range->upper, lower, qint64(all.size())) : qint64(all.size());
    input.trimmed.assign(all.begin() + lower, all.begin() + upper);
    return cache.emplace(seconds, std::move(input)).first->second;
}

// The Ogg/Opus writer on what the recorder hands it.
void BM_OggOpusWriter(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const WriterInput& input = writerInput(seconds);
    for (auto _ : state) {
        auto bytes = OGGOpusEncoder::encode(input.buffers, input.range, 16000);
        benchmark::DoNotOptimize(bytes);
    }
    setAudioCounters(state, seconds);
}

// libopus by itself on the same trimmed samples with the writer's settings, frame by frame (the last
// one zero-padded), nothing kept: the floor our framing and copies add to. With the writer's
// largest-packet limit (48 bytes at 16 kbit/s: like for like) and without it (4000 bytes, the
// writer's scratch area: what the limit itself costs).
void BM_LibopusEncodeOnly(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const int maxPacket = int(state.range(1));
    const std::vector<float>& samples = writerInput(seconds).trimmed;
    std::vector<unsigned char> packet(4000);
    std::vector<float> frame(960);
    for (auto _ : state) {
        int error = 0;
        OpusEncoder* encoder = opus_encoder_create(rate, 1, OPUS_APPLICATION_VOIP, &error);
        opus_encoder_ctl(encoder, OPUS_SET_BITRATE(16000));
        size_t bytes = 0;
        for (size_t offset = 0; offset < samples.size(); offset += 960) {
            const size_t count = std::min<size_t>(960, samples.size() - offset);
            std::copy_n(samples.data() + offset, count, frame.begin());
            std::fill(frame.begin() + long(count), frame.end(), 0.0f);
            bytes += size_t(std::max(0, opus_encode_float(encoder, frame.data(), 960, packet.data(), maxPacket)));
        }
        opus_encoder_destroy(encoder);
        benchmark::DoNotOptimize(bytes);
    }
    setAudioCounters(state, seconds);
}

// The noise processor over live buffers of 480 frames, as during capture.
void BM_NoiseProcessorLive(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const AudioBufferList buffers = chunked(dictation(seconds), 480);
    for (auto _ : state) {
        NoiseProcessor processor;
        for (const AudioBuffer& buffer : buffers)
            benchmark::DoNotOptimize(processor.process(buffer));
        processor.flush(AudioFormat::processingFormat());
    }
    setAudioCounters(state, seconds);
}

// The console's table, and then how our writer compares with libopus alone, on real and on CPU time
// per iteration (the medians when runs are repeated). Each of these benchmarks runs on one thread.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = times;
            else if (run.run_type == Run::RT_Iteration)
                m_last[name] = times;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const int seconds : {10, 60}) {
            const std::string s = std::to_string(seconds);
            const Times writer = times("BM_OggOpusWriter/seconds:" + s);
            const Times limited = times("BM_LibopusEncodeOnly/seconds:" + s + "/max_packet:48");
            const Times unlimited = times("BM_LibopusEncodeOnly/seconds:" + s + "/max_packet:4000");
            print(s + " s: our encode ÷ libopus like for like (48-byte packets)", writer, limited);
            print(s + " s: our encode ÷ libopus without the packet limit", writer, unlimited);
            print(s + " s: libopus with the packet limit ÷ without", limited, unlimited);
        }
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    Times times(const std::string& name) const
    {
        if (auto found = m_medians.find(name); found != m_medians.end())
            return found->second;
        if (auto found = m_last.find(name); found != m_last.end())
            return found->second;
        return {};
    }
    static void print(const std::string& what, Times a, Times b)
    {
        if (a.real > 0 && b.real > 0 && a.cpu > 0 && b.cpu > 0)
            std::printf("%s = %.2f real time, %.2f CPU time\n", what.c_str(), a.real / b.real, a.cpu / b.cpu);
    }

    std::map<std::string, Times> m_medians;
    std::map<std::string, Times> m_last;
};

} // namespace

BENCHMARK(BM_RecorderEncode)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimAndNormalise)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggOpusWriter)->ArgName("seconds")->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibopusEncodeOnly)->ArgNames({"seconds", "max_packet"})->ArgsProduct({{10, 60}, {48, 4000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseProcessorLive)->Arg(60)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The encode step logs each run at info level; keep the log out of the measurement.
    QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.*.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
