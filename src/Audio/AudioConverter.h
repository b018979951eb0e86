#pragma once

#include "Audio/AudioBuffer.h"
#include "Audio/AudioFormat.h"
#include "Audio/SampleRange.h"
#include "Audio/VADTrimResult.h"

#include <QByteArray>

#include <optional>
#include <span>

namespace vantu::AudioConverter {

// The first frame of the first run of `run` consecutive probabilities strictly above `threshold`.
std::optional<qsizetype> firstSpeechFrame(std::span<const float> probabilities, int run, float threshold);

// The last frame of the last run of `run` consecutive probabilities strictly above `threshold`.
std::optional<qsizetype> lastSpeechFrame(std::span<const float> probabilities, int run, float threshold);

// The range of samples worth keeping: from 150 ms (7200 samples) before the first run of five
// speech frames to 200 ms (9600 samples) after the end of the last one, clamped to the recording.
VADTrimResult trimSilence(std::span<const float> vadProbabilities, int frameSize, qint64 totalSamples,
                          float threshold);

// A 16-bit PCM WAV file of `range` of the buffers' samples, decimated to `targetSampleRate` when
// the source rate is above it, peak-normalised to 0.99. Nothing for no samples or an empty range.
std::optional<QByteArray> wavData(const AudioBufferList& buffers, const AudioFormat& format, SampleRange range,
                                  std::optional<int> targetSampleRate);

// The 44-byte header of a 16-bit PCM WAV file.
QByteArray wavHeader(quint16 channels, quint32 sampleRate, quint32 dataSize);

// A float sample in -1 … 1 as a 16-bit value: at or below -1 → -32767, at or above 1 → 32767,
// otherwise × 32767 truncated toward zero; NaN → 0.
qint16 sampleToInt16(float value);

} // namespace vantu::AudioConverter
