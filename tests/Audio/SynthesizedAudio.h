#pragma once

// Audio made at test time: espeak-ng speech resampled by sox to 48 kHz mono float, and signals
// computed here (silence, tones, noise). Header-only, shared by the codec and recorder tests.

#include "Audio/AudioBuffer.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace vantu::test {

struct ToolResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a command-line tool to completion (generous hang guard; the tools finish in well under a second).
inline ToolResult runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForStarted(30000))
        return result;
    process.closeWriteChannel();
    process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// `text` spoken by espeak-ng, as 48 kHz mono float samples. Empty when a tool failed.
inline std::vector<float> speechSamples(const QString& text, const QString& voice = QStringLiteral("en"))
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("speech.wav");
    const QString raw = dir.filePath("speech.f32");
    if (runTool("espeak-ng", {"-v", voice, "-w", wav, text}).exitCode != 0)
        return {};
    if (runTool("sox", {wav, "-r", "48000", "-c", "1", "-e", "floating-point", "-b", "32", "-t", "raw", raw}).exitCode != 0)
        return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

inline std::vector<float> silence(size_t count) { return std::vector<float>(count, 0.0f); }

inline std::vector<float> tone(double frequency, size_t count, float amplitude = 0.5f)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * frequency * double(i) / 48000.0));
    return samples;
}

inline std::vector<float> whiteNoise(size_t count, float amplitude = 0.3f, quint32 seed = 7)
{
    QRandomGenerator random(seed);
    std::vector<float> samples(count);
    for (float& s : samples)
        s = amplitude * float(random.generateDouble() * 2.0 - 1.0);
    return samples;
}

// Short bursts of white noise (`burst` samples) every `period` samples, silence between them.
inline std::vector<float> noiseBursts(size_t count, size_t burst, size_t period, float amplitude = 0.5f)
{
    std::vector<float> samples = whiteNoise(count, amplitude, 11);
    for (size_t i = 0; i < count; ++i)
        if (i % period >= burst)
            samples[i] = 0.0f;
    return samples;
}

// What a quiet room sounds like through a microphone: a noise floor about 54 dB below full scale.
// Real capture never delivers digital silence, and the noise suppressor's voice probability relies
// on a floor to learn the noise from.
inline std::vector<float> roomSilence(size_t count, quint32 seed = 21) { return whiteNoise(count, 0.002f, seed); }

inline std::vector<float> withRoomNoise(std::vector<float> samples, quint32 seed = 22)
{
    const auto floor = roomSilence(samples.size(), seed);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] += floor[i];
    return samples;
}

inline std::vector<float> concatenated(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The samples cut into buffers of `chunk` frames (the last one shorter), as the microphone delivers them.
// Seconds from the first to the last sample louder than `threshold` (at 48 kHz): how long the
// speech in a recording lasts.
inline double loudSpanSeconds(const std::vector<float>& samples, float threshold = 0.02f)
{
    qsizetype firstLoud = -1, lastLoud = -1;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold) {
            if (firstLoud < 0)
                firstLoud = qsizetype(i);
            lastLoud = qsizetype(i);
        }
    }
    return firstLoud < 0 ? 0.0 : double(lastLoud - firstLoud) / 48000.0;
}

inline AudioBufferList chunked(const std::vector<float>& samples, size_t chunk = 480)
{
    AudioBufferList buffers;
    for (size_t offset = 0; offset < samples.size(); offset += chunk) {
        const size_t n = std::min(chunk, samples.size() - offset);
        buffers.push_back(AudioBuffer::fromMono(std::span<const float>(samples.data() + offset, n)));
    }
    return buffers;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace vantu::test
