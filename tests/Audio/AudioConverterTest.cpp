#include "Audio/AudioConverter.h"

#include "SynthesizedAudio.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace vantu;

namespace {

std::vector<float> probabilities(size_t count, std::initializer_list<std::pair<size_t, size_t>> speechRuns,
                                 float speech = 0.95f, float quiet = 0.1f)
{
    std::vector<float> p(count, quiet);
    for (auto [first, last] : speechRuns)
        for (size_t i = first; i <= last; ++i)
            p[i] = speech;
    return p;
}

quint32 le32(const QByteArray& bytes, int offset) { return qFromLittleEndian<quint32>(bytes.constData() + offset); }
quint16 le16(const QByteArray& bytes, int offset) { return qFromLittleEndian<quint16>(bytes.constData() + offset); }
qint16 sampleAt(const QByteArray& wav, qsizetype index) { return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * index); }

} // namespace

TEST(VoiceActivityTrim, MapsRunsOfFiveSpeechFramesToTheRangeWithMargins)
{
    struct Case {
        const char* name;
        std::vector<float> probabilities;
        qint64 totalSamples;
        VADTrimResult expected;
    };
    const std::vector<Case> cases = {
        {"exactly five frames, leading margin clamps to 0", probabilities(100, {{10, 14}}), 48000, VADTrimResult::speech(0, 16800)},
        {"exactly 0.9 is not speech", probabilities(100, {{10, 14}}, 0.9f), 48000, VADTrimResult::noSpeech()},
        {"four in a row, never five", probabilities(100, {{10, 13}, {20, 23}, {30, 33}}), 48000, VADTrimResult::noSpeech()},
        {"0.9 inside a run breaks it", [] { auto p = probabilities(100, {{10, 18}}); p[14] = 0.9f; return p; }(), 48000,
         VADTrimResult::noSpeech()},
        {"two runs: first of the first, last of the last, upper clamps to the recording",
         probabilities(320, {{100, 104}, {300, 309}}), 320 * 480, VADTrimResult::speech(40800, 153600)},
        {"two runs inside a long recording", probabilities(400, {{100, 104}, {300, 309}}), 400 * 480,
         VADTrimResult::speech(40800, 158400)},
        {"runs touching both ends", probabilities(100, {{0, 4}, {95, 99}}), 48000, VADTrimResult::speech(0, 48000)},
        {"a two-second recording with speech in frames 20 to 99", probabilities(200, {{20, 99}}), 96000,
         VADTrimResult::speech(2400, 57600)},
        {"all speech", probabilities(50, {{0, 49}}), 24000, VADTrimResult::speech(0, 24000)},
        {"no probabilities, whatever the length", {}, 96000, VADTrimResult::noData()},
        {"no probabilities, no samples", {}, 0, VADTrimResult::noData()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VADTrimResult result = AudioConverter::trimSilence(c.probabilities, 480, c.totalSamples, 0.9f);
        EXPECT_EQ(int(result.kind), int(c.expected.kind));
        if (c.expected.kind == VADTrimResult::Kind::speechRange) {
            EXPECT_EQ(result.range.lower, c.expected.range.lower);
            EXPECT_EQ(result.range.upper, c.expected.range.upper);
        }
    }
}

TEST(VoiceActivityTrim, FindsTheFirstAndLastFrameOfTheOuterRuns)
{
    const auto p = probabilities(40, {{3, 9}, {20, 22}, {30, 35}});
    EXPECT_EQ(AudioConverter::firstSpeechFrame(p, 5, 0.9f), 3);
    EXPECT_EQ(AudioConverter::lastSpeechFrame(p, 5, 0.9f), 35);
    EXPECT_EQ(AudioConverter::firstSpeechFrame(p, 3, 0.9f), 3);
    EXPECT_EQ(AudioConverter::lastSpeechFrame(p, 7, 0.9f), 9);
    EXPECT_EQ(AudioConverter::firstSpeechFrame(p, 8, 0.9f), std::nullopt);
    EXPECT_EQ(AudioConverter::firstSpeechFrame({}, 5, 0.9f), std::nullopt);
    EXPECT_EQ(AudioConverter::lastSpeechFrame({}, 5, 0.9f), std::nullopt);
}

TEST(WavWriter, OneSecondAt48kHzBecomesA16kHzFileThatSoxReads)
{
    const auto samples = vantu::test::tone(440, 48000, 0.5f);
    const auto wav = AudioConverter::wavData(vantu::test::chunked(samples), AudioFormat::processingFormat(), {0, 48000}, 16000);
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->size(), 32044);
    EXPECT_EQ(wav->left(4), "RIFF");
    EXPECT_EQ(le32(*wav, 4), 32036u);
    EXPECT_EQ(wav->mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(*wav, 16), 16u);
    EXPECT_EQ(le16(*wav, 20), 1);
    EXPECT_EQ(le16(*wav, 22), 1);
    EXPECT_EQ(le32(*wav, 24), 16000u);
    EXPECT_EQ(le32(*wav, 28), 32000u);
    EXPECT_EQ(le16(*wav, 32), 2);
    EXPECT_EQ(le16(*wav, 34), 16);
    EXPECT_EQ(wav->mid(36, 4), "data");
    EXPECT_EQ(le32(*wav, 40), 32000u);

    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    ASSERT_TRUE(vantu::test::writeFile(path, *wav));
    const auto soxi = vantu::test::runTool("soxi", {path});
    ASSERT_EQ(soxi.exitCode, 0) << soxi.err.toStdString();
    const QString info = QString::fromUtf8(soxi.out);
    EXPECT_TRUE(info.contains(QRegularExpression("Channels\\s*:\\s*1\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Sample Rate\\s*:\\s*16000\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Precision\\s*:\\s*16-bit"))) << info.toStdString();
    EXPECT_TRUE(info.contains("16000 samples")) << info.toStdString();
}

TEST(WavWriter, EachOutputSampleIsTheMeanOfThreeInputsScaledToTheGain)
{
    // Samples that differ within each group of three, spread over buffers of odd sizes.
    std::vector<float> samples(3000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * float(std::sin(double(i) * 0.37)) + 0.1f * float((i % 3) == 1);
    const auto wav = AudioConverter::wavData(vantu::test::chunked(samples, 317), AudioFormat::processingFormat(),
                                             {0, 3000}, 16000);
    ASSERT_TRUE(wav);
    ASSERT_EQ(wav->size(), 44 + 1000 * 2);

    std::vector<float> means(1000);
    float peak = 0;
    for (size_t n = 0; n < means.size(); ++n) {
        means[n] = (samples[3 * n] + samples[3 * n + 1] + samples[3 * n + 2]) / 3.0f;
        peak = std::max(peak, std::fabs(means[n]));
    }
    const float gain = 0.99f / peak;
    for (size_t n = 0; n < means.size(); ++n)
        ASSERT_NEAR(sampleAt(*wav, qsizetype(n)), means[n] * gain * 32767.0f, 1.01) << "sample " << n;
}

TEST(WavWriter, GainRuleAndClamping)
{
    struct Case {
        const char* name;
        float peakSample;
        qint16 expected;
    };
    // One loud sample among quiet ones, no resampling: the loud one shows the gain.
    const std::vector<Case> cases = {
        {"peak 0.5 is raised to 0.99", 0.5f, qint16(0.99f * 32767.0f)},
        {"peak -0.25 is raised to -0.99", -0.25f, qint16(-0.99f * 32767.0f)},
        {"peak 0.001 is left alone", 0.001f, qint16(0.001f * 32767.0f)},
        {"peak 0.0005 is left alone", 0.0005f, qint16(0.0005f * 32767.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples(100, 0.0f);
        samples[50] = c.peakSample;
        const auto wav = AudioConverter::wavData(vantu::test::chunked(samples), AudioFormat::processingFormat(), {0, 100},
                                                 std::nullopt);
        ASSERT_TRUE(wav);
        EXPECT_EQ(sampleAt(*wav, 50), c.expected);
        EXPECT_EQ(le32(*wav, 24), 48000u);
    }

    struct Conversion {
        float value;
        qint16 expected;
    };
    const std::vector<Conversion> conversions = {
        {-1.0f, -32767}, {-1.5f, -32767}, {1.0f, 32767}, {3.0f, 32767}, {0.5f, 16383}, {-0.5f, -16383},
        {0.0f, 0}, {std::nanf(""), 0}, {INFINITY, 32767}, {-INFINITY, -32767}, {0.99999f, 32766},
    };
    for (const Conversion& c : conversions)
        EXPECT_EQ(AudioConverter::sampleToInt16(c.value), c.expected) << "value " << c.value;
}

TEST(WavWriter, NeverRaisesTheRateAndKeepsChannelsInterleaved)
{
    struct Case {
        double sourceRate;
        std::optional<int> target;
        quint32 expectedRate;
        qsizetype expectedSamples;
    };
    const std::vector<Case> cases = {
        {16000, 16000, 16000, 1200}, {8000, 16000, 8000, 1200}, {48000, std::nullopt, 48000, 1200},
        {48000, 48000, 48000, 1200}, {48000, 16000, 16000, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceRate);
        const AudioFormat stereo{c.sourceRate, 2};
        AudioBuffer buffer(stereo, 1200);
        buffer.setFrameLength(1200);
        for (int i = 0; i < 1200; ++i) {
            buffer.channelData(0)[i] = 0.5f;
            buffer.channelData(1)[i] = -0.25f;
        }
        const auto wav = AudioConverter::wavData({buffer}, stereo, {0, 1200}, c.target);
        ASSERT_TRUE(wav);
        EXPECT_EQ(le16(*wav, 22), 2);
        EXPECT_EQ(le32(*wav, 24), c.expectedRate);
        EXPECT_EQ(le32(*wav, 28), c.expectedRate * 4);
        EXPECT_EQ(le16(*wav, 32), 4);
        EXPECT_EQ(le32(*wav, 40), quint32(c.expectedSamples * 4));
        ASSERT_EQ(wav->size(), 44 + c.expectedSamples * 4);
        EXPECT_EQ(sampleAt(*wav, 0), qint16(0.99f * 32767.0f));          // left of frame 0
        EXPECT_EQ(sampleAt(*wav, 1), qint16(-0.25f * 1.98f * 32767.0f)); // right of frame 0
    }
}

TEST(WavWriter, CropsTheRangeAcrossBufferBoundaries)
{
    // Sample i holds (i + 1) / 10000, so each written sample tells which input it came from.
    std::vector<float> samples(5000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i + 1) / 10000.0f;
    const auto buffers = vantu::test::chunked(samples, 333);

    struct Case {
        SampleRange range;
        qint64 first;
        qint64 count;
    };
    const std::vector<Case> cases = {{{1000, 2000}, 1000, 1000}, {{-50, 10}, 0, 10}, {{4990, 9000}, 4990, 10}, {{0, 5000}, 0, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.lower);
        const auto wav = AudioConverter::wavData(buffers, AudioFormat::processingFormat(), c.range, std::nullopt);
        ASSERT_TRUE(wav);
        ASSERT_EQ(wav->size(), 44 + 2 * c.count);
        const float last = float(c.first + c.count) / 10000.0f;
        const float gain = last > 0.001f ? 0.99f / last : 1.0f;
        for (qint64 i = 0; i < c.count; i += 7)
            ASSERT_NEAR(sampleAt(*wav, i), float(c.first + i + 1) / 10000.0f * gain * 32767.0f, 1.01) << i;
    }
}

TEST(WavWriter, GivesNothingWithoutSamplesToWrite)
{
    const auto samples = vantu::test::tone(440, 4800);
    const auto format = AudioFormat::processingFormat();
    EXPECT_FALSE(AudioConverter::wavData({}, format, {0, 100}, 16000));
    EXPECT_FALSE(AudioConverter::wavData({AudioBuffer(format, 480)}, format, {0, 100}, 16000)); // 0 frames
    EXPECT_FALSE(AudioConverter::wavData(vantu::test::chunked(samples), format, {200, 200}, 16000));
    EXPECT_FALSE(AudioConverter::wavData(vantu::test::chunked(samples), format, {300, 100}, 16000));
    EXPECT_FALSE(AudioConverter::wavData(vantu::test::chunked(samples), format, {5000, 6000}, 16000));
    EXPECT_FALSE(AudioConverter::wavData(vantu::test::chunked(samples), format, {0, 2}, 16000)); // below one output sample
    EXPECT_TRUE(AudioConverter::wavData(vantu::test::chunked(samples), format, {0, 3}, 16000));
}
