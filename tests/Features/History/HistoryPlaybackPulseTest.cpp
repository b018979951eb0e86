// Playback of a record's kept audio through a real PulseAudio server (scripts/test-services): the
// tone reaches the default sink for its length, a pause silences it, the end and the deletion of
// the playing record stop it. The default sink's monitor is recorded to hear what was played.
#include "Features/History/HistoryViewModel.h"

#include "Audio/AudioBuffer.h"
#include "Audio/OGGOpusEncoder.h"
#include "AudioDevices/PulseTestServer.h"
#include "Models/StoreTestBase.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace vantu;
using test::PulseTestServer;

namespace {

constexpr int rate = 48000;
constexpr qsizetype window = rate / 100;  // 10 ms
constexpr double toneLevel = 0.1;          // RMS of a window that holds the tone (the tone's is 0.35)

QByteArray oggTone(double seconds)
{
    std::vector<float> samples(size_t(std::lround(seconds * rate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / rate));
    return *OGGOpusEncoder::encode({AudioBuffer::fromMono(samples)}, std::nullopt, 16000);
}

class HistoryPlaybackPulseTest : public test::StoreTestBase {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_PULSEAUDIO();
        StoreTestBase::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        model.reset();
        if (recorder) {
            recorder->kill();
            recorder->waitForFinished(5000);
        }
    }

    std::shared_ptr<DictationRecord> record(double toneSeconds)
    {
        auto row = std::make_shared<DictationRecord>(QStringLiteral("raw"), QStringLiteral("polished"), toneSeconds, 8,
                                                     oggTone(toneSeconds));
        context().insert(row);
        context().save();
        return row;
    }

    // Records the default sink's monitor (float32 mono) until the test ends.
    void startRecording()
    {
        recorder = new QProcess(&processes);
        recorder->setStandardOutputFile(dir.filePath(QStringLiteral("monitor.raw")));
        recorder->start(QStringLiteral("parec"),
                        {QStringLiteral("--device=") + PulseTestServer::defaultSink() + QStringLiteral(".monitor"),
                         QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(rate),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
        ASSERT_TRUE(recorder->waitForStarted(10000));
        ASSERT_TRUE(test::waitUntil([this] { return recordedWindows().size() > 0; })) << "the monitor records";
    }

    // Whether each 10 ms window recorded so far holds the tone.
    std::vector<bool> recordedWindows() const
    {
        QFile file(dir.filePath(QStringLiteral("monitor.raw")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = file.readAll();
        const auto* samples = reinterpret_cast<const float*>(data.constData());
        const qsizetype count = data.size() / qsizetype(sizeof(float));
        std::vector<bool> windows;
        for (qsizetype start = 0; start + window <= count; start += window) {
            double energy = 0;
            for (qsizetype i = start; i < start + window; ++i)
                energy += double(samples[i]) * double(samples[i]);
            windows.push_back(std::sqrt(energy / double(window)) > toneLevel);
        }
        return windows;
    }
    static double toneSeconds(const std::vector<bool>& windows, size_t from = 0)
    {
        return double(std::count(windows.begin() + qsizetype(std::min(from, windows.size())), windows.end(), true)) / 100.0;
    }
    // Waits until `seconds` more have been recorded after window `from`, all of them silent at the
    // end for `silent` seconds.
    bool silentAfter(size_t from, double silent)
    {
        const auto needed = size_t(std::lround(silent * 100));
        return test::waitUntil([&] {
            const std::vector<bool> windows = recordedWindows();
            if (windows.size() < from + needed)
                return false;
            return std::none_of(windows.end() - qsizetype(needed), windows.end(), [](bool tone) { return tone; });
        });
    }

    bool isStopped() const
    {
        return !model->playingRecordID().isValid() && !model->player() && !model->isPlaying() && !model->progressTimer()
            && model->playbackCurrentTime() == 0 && model->playbackProgress() == 0 && model->playbackDuration() == 0;
    }

    QTemporaryDir dir;
    QObject processes;
    QProcess* recorder = nullptr;
    std::unique_ptr<HistoryViewModel> model = std::make_unique<HistoryViewModel>();
};

} // namespace

TEST_F(HistoryPlaybackPulseTest, TheKeptToneIsHeardForItsLengthAndTheEndStopsPlayback)
{
    const auto r = record(1.0);
    startRecording();
    double latest = 0;
    QObject::connect(model.get(), &HistoryViewModel::playbackCurrentTimeChanged, model.get(),
                     [&] { latest = std::max(latest, model->playbackCurrentTime()); });

    model->togglePlayback(r);
    ASSERT_TRUE(model->isPlaying());
    // The length is known once the recording is decoded, off the GUI thread.
    ASSERT_TRUE(test::waitUntil([&] { return model->playbackDuration() > 0; }));
    EXPECT_NEAR(model->playbackDuration(), 1.0, 0.03);
    ASSERT_TRUE(test::waitUntil([&] { return !model->playingRecordID().isValid(); })) << "the end of the audio";
    EXPECT_TRUE(isStopped());
    EXPECT_GT(latest, 0.5) << "the position was published while playing";

    // Everything played reaches the monitor before the silence after it.
    ASSERT_TRUE(silentAfter(0, 0.3));
    const double heard = toneSeconds(recordedWindows());
    EXPECT_GT(heard, 0.9);
    EXPECT_LT(heard, 1.15);
}

TEST_F(HistoryPlaybackPulseTest, APauseSilencesTheToneAndPlayResumesIt)
{
    const auto r = record(6.0);
    startRecording();
    model->togglePlayback(r);
    ASSERT_TRUE(test::waitUntil([&] { return toneSeconds(recordedWindows()) >= 0.3; })) << "the tone is heard";

    model->togglePlayback(r);
    EXPECT_FALSE(model->isPlaying());
    ASSERT_NE(model->player(), nullptr);
    const double pausedAt = model->player()->currentTime();
    const size_t pausedWindow = recordedWindows().size();
    ASSERT_TRUE(silentAfter(pausedWindow, 0.4)) << "silence while paused";
    EXPECT_EQ(model->player()->currentTime(), pausedAt);
    EXPECT_LT(pausedAt, 6.0);

    model->togglePlayback(r);
    EXPECT_TRUE(model->isPlaying());
    const size_t resumedWindow = recordedWindows().size();
    EXPECT_TRUE(test::waitUntil([&] { return toneSeconds(recordedWindows(), resumedWindow) >= 0.3; })) << "heard again";
    EXPECT_TRUE(test::waitUntil([&] { return model->playbackCurrentTime() > pausedAt; }));

    model->stopPlayback();
    EXPECT_TRUE(isStopped());
    EXPECT_TRUE(silentAfter(recordedWindows().size(), 0.3)) << "silence after the stop";
}

TEST_F(HistoryPlaybackPulseTest, DeletingThePlayingRecordStopsItAndDeletingAnotherDoesNot)
{
    const auto playing = record(6.0);
    const auto other = record(1.0);
    startRecording();
    model->togglePlayback(playing);
    ASSERT_TRUE(test::waitUntil([&] { return toneSeconds(recordedWindows()) >= 0.2; }));

    model->remove(other, context());
    EXPECT_TRUE(model->isPlaying());
    EXPECT_EQ(model->playingRecordID(), playing->persistentModelID());

    model->remove(playing, context());
    EXPECT_TRUE(isStopped());
    EXPECT_TRUE(silentAfter(recordedWindows().size(), 0.3));
}
