// The per-buffer work of the shared microphone stream before its handlers run: the pre-roll ring
// append and the level of a 10 ms buffer. A 48 kHz device delivers 100 of them a second.

#include "Audio/AudioLevelProcessor.h"
#include "Audio/AudioRingBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace vantu;

namespace {

AudioBuffer speechLikeBuffer()
{
    std::vector<float> samples(480);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * float(std::sin(double(i) * 0.13) * std::sin(double(i) * 0.011));
    return AudioBuffer::fromMono(samples);
}

void BM_RingAppendFull(benchmark::State& state)
{
    AudioRingBuffer ring(0.5, 48000);
    const AudioBuffer buffer = speechLikeBuffer();
    for (int i = 0; i < 60; ++i)
        ring.append(buffer);
    for (auto _ : state)
        ring.append(buffer); // at capacity: every append also drops the oldest
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RingAppendFull);

void BM_BufferLevel(benchmark::State& state)
{
    const AudioBuffer buffer = speechLikeBuffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(AudioLevelProcessor::level(buffer));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BufferLevel);

} // namespace

BENCHMARK_MAIN();
