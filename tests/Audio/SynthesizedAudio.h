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

#include <algorithm>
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

// `text` spoken by espeak-ng (at its own pace, or `wordsPerMinute`), as 48 kHz mono float
// samples. Empty when a tool failed.
inline std::vector<float> speechSamples(const QString& text, const QString& voice = QStringLiteral("en"),
                                        int wordsPerMinute = 0)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("speech.wav");
    const QString raw = dir.filePath("speech.f32");
    QStringList arguments{"-v", voice, "-w", wav};
    if (wordsPerMinute > 0)
        arguments << "-s" << QString::number(wordsPerMinute);
    if (runTool("espeak-ng", arguments << text).exitCode != 0)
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

inline double rmsOf(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

inline std::vector<float> scaledToRms(std::vector<float> samples, double rms)
{
    const double current = rmsOf(samples);
    if (current > 0)
        for (float& s : samples)
            s = float(s * rms / current);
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

// Pink noise (equal energy per octave, as in most rooms) of RMS `rms`.
inline std::vector<float> pinkNoise(size_t count, float rms = 0.05f, quint32 seed = 31)
{
    // White noise through a sum of first-order low-passes spread over the audible octaves.
    QRandomGenerator random(seed);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    std::vector<float> samples(count);
    for (float& s : samples) {
        const double white = random.generateDouble() * 2.0 - 1.0;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        s = float(b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362);
        b6 = white * 0.115926;
    }
    return scaledToRms(std::move(samples), rms);
}

// A laptop fan: a low rumble (brown noise) with the hum of its blades at 120 Hz and two harmonics,
// slowly wavering.
inline std::vector<float> fanHum(size_t count, float rms = 0.05f, quint32 seed = 32)
{
    QRandomGenerator random(seed);
    std::vector<float> samples(count);
    double rumble = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / 48000.0;
        rumble = 0.995 * rumble + 0.05 * (random.generateDouble() * 2.0 - 1.0);
        const double waver = 1.0 + 0.2 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
        const double hum = std::sin(2.0 * std::numbers::pi * 120.0 * t) + 0.5 * std::sin(2.0 * std::numbers::pi * 240.0 * t)
            + 0.25 * std::sin(2.0 * std::numbers::pi * 360.0 * t);
        samples[i] = float(rumble + 0.3 * waver * hum);
    }
    return scaledToRms(std::move(samples), rms);
}

// An open office: several voices talking over each other at once, looped to `count` samples.
inline std::vector<float> babble(size_t count, float rms = 0.05f)
{
    const std::vector<std::pair<QString, QString>> talkers = {
        {"en+m3", "We moved the meeting to Thursday because half of the team is travelling this week."},
        {"en+f2", "Could you look at the numbers again, I think the second quarter is missing something."},
        {"en-us+m5", "The coffee machine on the third floor has been broken since Monday morning."},
        {"en+f4", "If the build passes tonight we can ship the release candidate tomorrow."},
        {"en-us+m2", "She said the new office will have more meeting rooms and a bigger kitchen."},
    };
    std::vector<float> mix(count, 0.0f);
    size_t offset = 0;
    for (const auto& [voice, text] : talkers) {
        const auto voiceSamples = speechSamples(text, voice);
        if (voiceSamples.empty())
            return {};
        for (size_t i = 0; i < count; ++i)
            mix[i] += voiceSamples[(i + offset) % voiceSamples.size()];
        offset += 17011;
    }
    return scaledToRms(std::move(mix), rms);
}

// The level of `speech` while it is spoken: the RMS over its 10 ms frames that are no more than
// 30 dB below the loudest one (pauses between words do not count).
inline double activeSpeechRms(const std::vector<float>& speech)
{
    std::vector<double> power;
    for (size_t offset = 0; offset + 480 <= speech.size(); offset += 480) {
        double sum = 0;
        for (size_t i = offset; i < offset + 480; ++i)
            sum += double(speech[i]) * speech[i];
        power.push_back(sum / 480.0);
    }
    const double loudest = power.empty() ? 0.0 : *std::max_element(power.begin(), power.end());
    double sum = 0;
    size_t active = 0;
    for (double p : power) {
        if (p > 0 && p >= loudest / 1000.0) {
            sum += p;
            ++active;
        }
    }
    return active ? std::sqrt(sum / double(active)) : 0.0;
}

// `speech` with `noise` under it (both at 48 kHz; the noise loops when shorter), the noise scaled
// so that the speech while it lasts is `snrDb` louder.
inline std::vector<float> mixedAtSnr(const std::vector<float>& speech, const std::vector<float>& noise, double snrDb)
{
    std::vector<float> mixed = speech;
    const double noiseRms = rmsOf(noise);
    if (noise.empty() || noiseRms <= 0)
        return mixed;
    const double gain = activeSpeechRms(speech) / std::pow(10.0, snrDb / 20.0) / noiseRms;
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] += float(gain * noise[i % noise.size()]);
    return mixed;
}

inline std::vector<float> concatenated(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The first and the last sample louder than `level` (−1 for both when there is none).
inline std::pair<qint64, qint64> audibleExtent(const std::vector<float>& samples, float level = 0.02f)
{
    qint64 first = -1, last = -1;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > level) {
            if (first < 0)
                first = qint64(i);
            last = qint64(i);
        }
    }
    return {first, last};
}

// Seconds from the first to the last sample louder than `threshold` (at 48 kHz): how long the
// speech in a recording lasts.
inline double loudSpanSeconds(const std::vector<float>& samples, float threshold = 0.02f)
{
    const auto [first, last] = audibleExtent(samples, threshold);
    return first < 0 ? 0.0 : double(last - first) / 48000.0;
}

// The samples cut into buffers of `chunk` frames (the last one shorter), as the microphone delivers them.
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
