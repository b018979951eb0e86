#include "Audio/AudioRecorder.h"

#include "Audio/AudioConverter.h"
#include "Audio/OGGOpusDecoder.h"
#include "Audio/OGGOpusEncoder.h"

#include "SynthesizedAudio.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace vantu;
using namespace vantu::test;

namespace {

// What the recorder's capture gives for these samples: the buffers as delivered and one voice
// probability per 480-sample frame from a fresh noise processor, flushed at the end.
CapturedAudio capture(const std::vector<float>& samples, size_t chunk = 512)
{
    NoiseProcessor processor;
    processor.reset();
    CapturedAudio audio{chunked(samples, chunk), AudioFormat::processingFormat(), {}};
    for (const AudioBuffer& buffer : audio.buffers)
        processor.process(buffer);
    processor.flush(audio.format);
    audio.probabilities = processor.vadProbabilities();
    return audio;
}

// The real writers, recording what the Opus writer was given.
struct RecordingWriters {
    std::optional<SampleRange> opusRange;
    AudioBufferList opusBuffers;
    qint32 opusBitrate = 0;
    std::optional<SampleRange> wavRange;
    std::optional<int> wavRate;
    bool opusFails = false;
    bool wavFails = false;
    bool encodes = true; // false: the Opus writer only records what it was given

    AudioRecorder::Writers writers()
    {
        return {[this](const AudioBufferList& buffers, std::optional<SampleRange> range, qint32 bitrate) -> std::optional<QByteArray> {
                    opusRange = range;
                    opusBuffers = buffers;
                    opusBitrate = bitrate;
                    if (opusFails)
                        return std::nullopt;
                    if (!encodes)
                        return QByteArray("OggS");
                    return OGGOpusEncoder::encode(buffers, range, bitrate);
                },
                [this](const AudioBufferList& buffers, const AudioFormat& format, SampleRange range,
                       std::optional<int> rate) -> std::optional<QByteArray> {
                    wavRange = range;
                    wavRate = rate;
                    if (wavFails)
                        return std::nullopt;
                    return AudioConverter::wavData(buffers, format, range, rate);
                }};
    }
};

std::vector<float> withoutLeadingSilence(std::vector<float> samples)
{
    const auto [first, last] = audibleExtent(samples, 0.01f);
    samples.erase(samples.begin(), samples.begin() + std::max<qint64>(first, 0));
    return samples;
}

} // namespace

TEST(RecorderEncode, TrimsSpeechPaddedWithSilenceToTheWordsAndMargins)
{
    const auto speech = speechSamples("Send the report to Maria before lunch, please.");
    ASSERT_GT(speech.size(), 48000u) << "espeak-ng or sox failed";
    const auto samples = concatenated({roomSilence(48000 * 2, 1), withRoomNoise(speech), roomSilence(48000 * 2, 2)});
    const auto [wordsStart, wordsEnd] = audibleExtent(samples);

    RecordingWriters recorded;
    const AudioEncodeOutcome outcome = AudioRecorder::encode(capture(samples), recorded.writers());
    ASSERT_EQ(outcome.kind, AudioEncodeOutcome::Kind::success);
    ASSERT_TRUE(recorded.opusRange);
    EXPECT_EQ(recorded.opusBitrate, 16000);
    const SampleRange range = *recorded.opusRange;
    // The kept range covers the words, from at least 50 ms before the first sound, with no more
    // than the margins (and a few frames of the detector's hold) around them.
    EXPECT_LE(range.lower, wordsStart - 2400);
    EXPECT_GE(range.lower, wordsStart - 7200 - 480 * 10);
    EXPECT_GE(range.upper, wordsEnd);
    EXPECT_LE(range.upper, wordsEnd + 9600 + 480 * 10);
    EXPECT_LT(range.count(), qint64(samples.size()) - 48000 * 3);

    // The upload is an Ogg/Opus file of about the range's length, kept as it is uploaded.
    EXPECT_TRUE(outcome.result.sttData.startsWith("OggS"));
    EXPECT_EQ(outcome.result.sttData, outcome.result.audioData);
    const auto decoded = OGGOpusDecoder::decode(outcome.result.sttData);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(qint64(decoded->size()), (range.count() + 959) / 960 * 960);
}

TEST(RecorderEncode, FindsSpeechThatStartsAtTheFirstSampleAndAShortUtterance)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        qint64 latestStart; // where the range must begin at the latest, relative to the first sound
    };
    const auto fromFirstSample = withRoomNoise(withoutLeadingSilence(speechSamples("Okay, start the timer for ten minutes.")));
    const auto shortOne = speechSamples("Hello there.");
    ASSERT_FALSE(fromFirstSample.empty());
    ASSERT_FALSE(shortOne.empty());
    const std::vector<Case> cases = {
        // The capture begins in the middle of the speech: nothing of it may be lost.
        {"speech from the first sample", fromFirstSample, 0},
        {"a single utterance of about a second",
         concatenated({roomSilence(24000, 3), withRoomNoise(shortOne), roomSilence(24000, 4)}), -2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [wordsStart, wordsEnd] = audibleExtent(c.samples);
        RecordingWriters recorded;
        const AudioEncodeOutcome outcome = AudioRecorder::encode(capture(c.samples), recorded.writers());
        ASSERT_EQ(outcome.kind, AudioEncodeOutcome::Kind::success);
        ASSERT_TRUE(recorded.opusRange);
        EXPECT_GE(recorded.opusRange->upper, wordsEnd) << "speech ends at " << wordsEnd;
        // The voice detector holds on for up to about 100 ms after the last sound.
        EXPECT_LE(recorded.opusRange->upper, wordsEnd + 9600 + 7200) << "speech ends at " << wordsEnd;
        EXPECT_LE(recorded.opusRange->lower, std::max<qint64>(0, wordsStart + c.latestStart)) << "speech starts at " << wordsStart;
    }
}

TEST(RecorderEncode, KeepsEverySpokenWordInOrdinaryRoomNoiseAlsoWhenTheCaptureStartsCold)
{
    struct Phrase {
        const char* text;
        const char* voice;
    };
    const std::vector<Phrase> phrases = {
        {"Send the report to Maria before lunch, please.", "en"},
        {"One two three four five.", "en-us"},
        {"Hello world, this is a test of dictation.", "en+f3"},
        {"Please schedule a call with the design team next Tuesday.", "en-us+m3"},
    };
    const size_t noiseLength = 48000 * 8;
    const std::vector<std::pair<const char*, std::vector<float>>> noises = {
        {"pink noise", pinkNoise(noiseLength)},
        {"a laptop fan", fanHum(noiseLength)},
        {"an open office", babble(noiseLength)},
    };
    for (const auto& [noiseName, noise] : noises)
        ASSERT_EQ(noise.size(), noiseLength) << noiseName << ": espeak-ng or sox failed";

    for (const Phrase& phrase : phrases) {
        const auto words = withoutLeadingSilence(speechSamples(phrase.text, phrase.voice));
        ASSERT_GT(words.size(), 24000u) << "espeak-ng or sox failed";
        for (bool cold : {false, true}) {
            // Warm: a second of the room before the words, as the pre-roll gives it. Cold: the
            // capture begins with the first sound of the first word.
            const auto clean = concatenated({silence(cold ? 0 : 48000), words, silence(48000)});
            const auto [onset, offset] = audibleExtent(clean, 0.01f);
            for (const auto& [noiseName, noise] : noises) {
                for (double snr : {10.0, 15.0, 20.0}) {
                    SCOPED_TRACE(std::string(phrase.text) + " in " + noiseName + " at " + std::to_string(int(snr)) + " dB"
                                 + (cold ? ", started cold" : ""));
                    RecordingWriters recorded;
                    recorded.encodes = false;
                    const AudioEncodeOutcome outcome
                        = AudioRecorder::encode(capture(mixedAtSnr(clean, noise, snr), 1024), recorded.writers());
                    ASSERT_EQ(outcome.kind, AudioEncodeOutcome::Kind::success);
                    ASSERT_TRUE(recorded.opusRange);
                    // From 50 ms before the first sound (or the start) to after the last.
                    EXPECT_LE(recorded.opusRange->lower, std::max<qint64>(0, onset - 2400)) << "speech starts at " << onset;
                    EXPECT_GE(recorded.opusRange->upper, offset) << "speech ends at " << offset;
                }
            }
        }
    }
}

TEST(RecorderEncode, GivesNoSpeechForSignalsWithoutVoice)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
    };
    const std::vector<Case> cases = {
        {"digital silence", silence(48000 * 3)},
        {"a steady tone", tone(440, 48000 * 3, 0.3f)},
        {"stationary white noise", whiteNoise(48000 * 3, 0.2f)},
        {"a train of 20 ms noise bursts", withRoomNoise(noiseBursts(48000 * 3, 960, 9600, 0.5f))},
        {"a train of 100 ms noise bursts", withRoomNoise(noiseBursts(48000 * 3, 4800, 14400, 0.5f))},
        {"stationary pink noise", pinkNoise(48000 * 3, 0.1f)},
        {"a laptop fan", fanHum(48000 * 3, 0.1f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWriters recorded;
        const AudioEncodeOutcome outcome = AudioRecorder::encode(capture(c.samples), recorded.writers());
        EXPECT_EQ(outcome.kind, AudioEncodeOutcome::Kind::noSpeech);
        EXPECT_FALSE(recorded.opusRange) << "nothing is encoded";
    }
}

TEST(RecorderEncode, HandsTheTrimRangeToTheWriterAndFallsBackToWav)
{
    // A two-second recording with speech probabilities in frames 20 to 99.
    std::vector<float> probabilities(200, 0.1f);
    std::fill(probabilities.begin() + 20, probabilities.begin() + 100, 0.95f);
    const auto samples = tone(300, 96000, 0.5f);
    const auto buffers = chunked(samples, 480);
    const auto format = AudioFormat::processingFormat();

    struct Case {
        const char* name;
        bool opusFails;
        bool wavFails;
        AudioEncodeOutcome::Kind expected;
        const char* magic;
    };
    const std::vector<Case> cases = {
        {"Opus", false, false, AudioEncodeOutcome::Kind::success, "OggS"},
        {"WAV when the Opus writer gives nothing", true, false, AudioEncodeOutcome::Kind::success, "RIFF"},
        {"both writers fail", true, true, AudioEncodeOutcome::Kind::encodingFailed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWriters recorded;
        recorded.opusFails = c.opusFails;
        recorded.wavFails = c.wavFails;
        const AudioEncodeOutcome outcome = AudioRecorder::encode(buffers, format, probabilities, recorded.writers());
        ASSERT_EQ(outcome.kind, c.expected);
        ASSERT_TRUE(recorded.opusRange);
        EXPECT_EQ(*recorded.opusRange, (SampleRange{2400, 57600}));
        // The writer gets every buffer, scaled from a peak of 0.5 to 0.95.
        ASSERT_EQ(recorded.opusBuffers.size(), buffers.size());
        for (size_t b = 0; b < buffers.size(); b += 17)
            for (qsizetype i = 0; i < buffers[b].frameLength(); i += 31)
                ASSERT_FLOAT_EQ(recorded.opusBuffers[b].channelData(0)[i], buffers[b].channelData(0)[i] * 1.9f);
        if (c.opusFails) {
            EXPECT_EQ(recorded.wavRange, (SampleRange{2400, 57600}));
            EXPECT_EQ(recorded.wavRate, 16000);
        } else {
            EXPECT_FALSE(recorded.wavRange);
        }
        if (c.magic) {
            EXPECT_TRUE(outcome.result.sttData.startsWith(c.magic));
            EXPECT_EQ(outcome.result.sttData, outcome.result.audioData);
        }
        if (c.magic && QByteArray(c.magic) == "RIFF") {
            EXPECT_EQ(qFromLittleEndian<quint32>(outcome.result.sttData.constData() + 24), 16000u);
            EXPECT_EQ(outcome.result.sttData.size(), 44 + (57600 - 2400) / 3 * 2);
        }
    }
}

TEST(RecorderEncode, KeepsEverythingWithoutProbabilitiesAndFailsOnAnEmptyCapture)
{
    const auto samples = tone(300, 4800, 0.5f);
    RecordingWriters recorded;
    const AudioEncodeOutcome outcome = AudioRecorder::encode(chunked(samples), AudioFormat::processingFormat(), {}, recorded.writers());
    EXPECT_EQ(outcome.kind, AudioEncodeOutcome::Kind::success);
    EXPECT_EQ(recorded.opusRange, (SampleRange{0, 4800}));

    // The stream never started: no buffers and no probabilities.
    EXPECT_EQ(AudioRecorder::encode({}, AudioFormat::processingFormat(), {}).kind, AudioEncodeOutcome::Kind::encodingFailed);
    // A format without a rate still gives an answer.
    EXPECT_EQ(AudioRecorder::encode({}, AudioFormat{}, {}).kind, AudioEncodeOutcome::Kind::encodingFailed);
}

TEST(RecorderEncode, NormalisesThePeakOfChannelZeroAndKeepsEveryBuffer)
{
    struct Case {
        const char* name;
        float peak;
        float expectedGain;
    };
    const std::vector<Case> cases = {
        {"a peak of 0.5 is scaled to 0.95", 0.5f, 1.9f},
        {"a negative peak counts by magnitude", -0.25f, 3.8f},
        {"a peak of 0.001 is left alone", 0.001f, 1.0f},
        {"a peak of 0.0005 is left alone", 0.0005f, 1.0f},
        {"silence is left alone", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples(2000, c.peak / 4);
        samples[1234] = c.peak;
        AudioBufferList buffers = chunked(samples, 480);
        buffers.insert(buffers.begin() + 2, AudioBuffer()); // a buffer without samples
        const AudioBufferList normalized = AudioRecorder::normalize(buffers);
        ASSERT_EQ(normalized.size(), buffers.size());
        for (size_t b = 0; b < buffers.size(); ++b) {
            ASSERT_EQ(normalized[b].frameLength(), buffers[b].frameLength());
            ASSERT_EQ(normalized[b].frameCapacity(), buffers[b].frameCapacity());
            for (qsizetype i = 0; i < buffers[b].frameLength(); ++i)
                ASSERT_FLOAT_EQ(normalized[b].channelData(0)[i], buffers[b].channelData(0)[i] * c.expectedGain);
        }
    }
    EXPECT_TRUE(AudioRecorder::normalize({}).empty());
}
