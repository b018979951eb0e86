// Encoding a finished dictation, and the noise processor that runs on every live buffer.
// Speech is made with espeak-ng and sox when the benchmark starts.

#include "Audio/AudioConverter.h"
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

// The dictation as the recorder hands it to the writer: peak-normalised.
const std::vector<float>& normalisedDictation(int seconds)
{
    static std::map<int, std::vector<float>> cache;
    auto found = cache.find(seconds);
    if (found != cache.end())
        return found->second;
    std::vector<float> samples = dictation(seconds);
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    for (float& s : samples)
        s *= 0.95f / peak;
    return cache.emplace(seconds, std::move(samples)).first->second;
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

// The Ogg/Opus writer alone on the normalised samples, whole.
void BM_OggOpusWriter(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const AudioBufferList buffers = chunked(normalisedDictation(seconds), 480);
    for (auto _ : state) {
        auto bytes = OGGOpusEncoder::encode(buffers, std::nullopt, 16000);
        benchmark::DoNotOptimize(bytes);
    }
    setAudioCounters(state, seconds);
}

// libopus by itself with the writer's settings: the floor our framing and copies add to.
void BM_LibopusEncodeOnly(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const std::vector<float>& samples = normalisedDictation(seconds);
    std::vector<unsigned char> packet(4000);
    for (auto _ : state) {
        int error = 0;
        OpusEncoder* encoder = opus_encoder_create(rate, 1, OPUS_APPLICATION_VOIP, &error);
        opus_encoder_ctl(encoder, OPUS_SET_BITRATE(16000));
        size_t bytes = 0;
        for (size_t offset = 0; offset + 960 <= samples.size(); offset += 960)
            bytes += size_t(std::max(0, opus_encode_float(encoder, samples.data() + offset, 960, packet.data(), 48)));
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

} // namespace

BENCHMARK(BM_RecorderEncode)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimAndNormalise)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggOpusWriter)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibopusEncodeOnly)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseProcessorLive)->Arg(60)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The encode step logs each run at info level; keep the log out of the measurement.
    QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.*.info=false"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
