// The recordings behind the word-error-rate bench of the voice-activity trim: espeak-ng phrases
// of several voices and speeds under pink noise, office babble and a laptop fan at 30, 20 and 10 dB
// SNR, fed in microphone-sized buffers through the noise processor and the recorder's encode step.
// For each it writes the clean phrase (16 kHz WAV), the whole capture encoded without the trim and
// the upload (Ogg/Opus), and a line of manifest.tsv with the phrase's onset and offset and the
// range the trim kept. run-wer.py runs this and scores the files.
//
//   bench_quality_TrimQualityBench <output folder>

#include "Audio/AudioConverter.h"
#include "Audio/AudioRecorder.h"
#include "Audio/NoiseProcessor.h"
#include "Audio/OGGOpusEncoder.h"
#include "Audio/SynthesizedAudio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>

using namespace vantu;
using namespace vantu::test;

namespace {

struct Phrase {
    QString text;
    QString voice;
    int wordsPerMinute; // 0: the voice's own pace
};

const std::vector<Phrase> phrases = {
    {"Send the report to Maria before lunch please", "en", 0},
    {"One two three four five six seven", "en-us", 150},
    {"Hello world this is a test of dictation", "en+f3", 0},
    {"Please schedule a call with the design team next Tuesday", "en-us+m3", 190},
    {"The weather will be sunny in the morning and cloudy later", "en+m2", 0},
    {"Remind me to buy milk and bread on the way home", "en-us+f2", 140},
    {"Open the quarterly budget and check the travel expenses", "en+f4", 210},
    {"We should move the meeting to next Thursday afternoon", "en-us+m5", 0},
};

// Buffer sizes a microphone delivers, in turn: PulseAudio fragments of 10 to 85 ms.
const std::vector<size_t> bufferSizes = {480, 1024, 441, 2048, 960, 4096, 512};

AudioBufferList asDelivered(const std::vector<float>& samples)
{
    AudioBufferList buffers;
    size_t turn = 0;
    for (size_t offset = 0; offset < samples.size(); ++turn) {
        const size_t n = std::min(bufferSizes[turn % bufferSizes.size()], samples.size() - offset);
        buffers.push_back(AudioBuffer::fromMono(std::span<const float>(samples.data() + offset, n)));
        offset += n;
    }
    return buffers;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("ai.vantu.app.*.info=false"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const size_t noiseLength = 48000 * 10;
    const std::vector<std::pair<QString, std::vector<float>>> noises = {
        {"pink", pinkNoise(noiseLength)}, {"babble", babble(noiseLength)}, {"fan", fanHum(noiseLength)}};
    for (const auto& [name, noise] : noises) {
        if (noise.size() != noiseLength) {
            std::fprintf(stderr, "espeak-ng or sox failed\n");
            return 1;
        }
    }

    QFile manifestFile(out.filePath("manifest.tsv"));
    if (!manifestFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write the manifest\n");
        return 1;
    }
    QTextStream manifest(&manifestFile);
    manifest << "id\tnoise\tsnr\ttext\tonset\toffset\ttotal\toutcome\tlower\tupper\n";
    const AudioFormat format = AudioFormat::processingFormat();
    int done = 0;
    const int total = int(phrases.size() * noises.size() * 3);
    for (size_t p = 0; p < phrases.size(); ++p) {
        const Phrase& phrase = phrases[p];
        const auto words = speechSamples(phrase.text, phrase.voice, phrase.wordsPerMinute);
        if (words.empty()) {
            std::fprintf(stderr, "espeak-ng or sox failed\n");
            return 1;
        }
        // A second of the room before the phrase (the pre-roll) and after it.
        const auto clean = concatenated({silence(48000), words, silence(48000)});
        const auto [onset, last] = audibleExtent(clean, 0.01f);
        const qint64 offset = last + 1;
        const QString phraseID = QStringLiteral("p%1").arg(p);
        const auto cleanWav = AudioConverter::wavData(asDelivered(clean), format, {0, qint64(clean.size())}, 16000);
        if (!cleanWav || !writeFile(out.filePath(phraseID + ".clean.wav"), *cleanWav))
            return 1;
        for (const auto& [noiseName, noise] : noises) {
            for (int snr : {30, 20, 10}) {
                const QString id = QStringLiteral("%1-%2-%3").arg(phraseID, noiseName).arg(snr);
                const AudioBufferList buffers = asDelivered(mixedAtSnr(clean, noise, snr));
                NoiseProcessor processor;
                processor.reset();
                for (const AudioBuffer& buffer : buffers)
                    processor.process(buffer);
                processor.flush(format);
                const std::vector<float> probabilities = processor.vadProbabilities();

                std::optional<SampleRange> kept;
                AudioRecorder::Writers writers = AudioRecorder::Writers::standard();
                const auto opus = writers.opus;
                writers.opus = [&kept, opus](const AudioBufferList& b, std::optional<SampleRange> range, qint32 bitrate) {
                    kept = range;
                    return opus(b, range, bitrate);
                };
                const AudioEncodeOutcome upload = AudioRecorder::encode(buffers, format, probabilities, writers);
                const AudioEncodeOutcome untrimmed = AudioRecorder::encode(buffers, format, {});
                if (untrimmed.kind != AudioEncodeOutcome::Kind::success
                    || !writeFile(out.filePath(id + ".untrimmed.opus"), untrimmed.result.sttData))
                    return 1;
                const bool hasUpload = upload.kind == AudioEncodeOutcome::Kind::success;
                if (hasUpload && !writeFile(out.filePath(id + ".upload.opus"), upload.result.sttData))
                    return 1;
                manifest << id << '\t' << noiseName << '\t' << snr << '\t' << phrase.text << '\t' << onset << '\t'
                         << offset << '\t' << clean.size() << '\t'
                         << (hasUpload ? "upload" : upload.kind == AudioEncodeOutcome::Kind::noSpeech ? "noSpeech" : "failed")
                         << '\t' << (kept ? kept->lower : -1) << '\t' << (kept ? kept->upper : -1) << '\n';
                std::fprintf(stderr, "\r%d/%d recordings", ++done, total);
            }
        }
    }
    std::fprintf(stderr, "\n");
    return 0;
}
