// The sound effects reach the default sink of a real PulseAudio server, and only when they are on.
#include "Audio/SoundEffectPlayer.h"
#include "Foundation/UserDefaults.h"
#include "PulseTestServer.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace vantu;
using test::PulseTestServer;

namespace {

using Effect = SoundEffectPlayer::Effect;

class PulseSoundEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_PULSEAUDIO();
        ASSERT_TRUE(dir.isValid());
        SoundEffectPlayer::preload();
        ASSERT_TRUE(test::waitUntil([] {
            return SoundEffectPlayer::isLoaded(Effect::recordingStart) && SoundEffectPlayer::isLoaded(Effect::recordingStop)
                && SoundEffectPlayer::isLoaded(Effect::error);
        })) << "the sounds load";
    }
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("enableSoundEffects")); }

    // Records the default sink's monitor (float32 mono) into a file until stopped.
    QProcess* recordMonitor()
    {
        auto* recorder = new QProcess(&processes);
        recorder->setStandardOutputFile(dir.filePath(QStringLiteral("monitor.raw")));
        recorder->start(QStringLiteral("parec"),
                        {QStringLiteral("--device=") + PulseTestServer::defaultSink() + QStringLiteral(".monitor"),
                         QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
        return recorder;
    }
    float recordedPeak()
    {
        QFile file(dir.filePath(QStringLiteral("monitor.raw")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray data = file.readAll();
        const auto* samples = reinterpret_cast<const float*>(data.constData());
        float peak = 0;
        for (qsizetype i = 0; i < data.size() / qsizetype(sizeof(float)); ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    }

    QTemporaryDir dir;
    QObject processes;
};

} // namespace

TEST_F(PulseSoundEffectTest, StartSoundReachesTheDefaultSinkWhenEnabled)
{
    UserDefaults::standard().setBool(QStringLiteral("enableSoundEffects"), true);
    QProcess* recorder = recordMonitor();
    ASSERT_TRUE(recorder->waitForStarted(10000));
    // The recording runs before the sound plays.
    ASSERT_TRUE(test::waitUntil([&] { return QFile(dir.filePath(QStringLiteral("monitor.raw"))).size() > 0; }));

    SoundEffectPlayer::play(Effect::recordingStart);
    EXPECT_TRUE(test::waitUntil([&] { return recordedPeak() > 0.05f; })) << "the sound reached the sink";
    recorder->kill();
    recorder->waitForFinished(5000);
}

TEST_F(PulseSoundEffectTest, NothingPlaysWhenDisabledOrUnset)
{
    for (const bool setting : {false, true}) {
        if (setting)
            UserDefaults::standard().setBool(QStringLiteral("enableSoundEffects"), false);
        else
            UserDefaults::standard().remove(QStringLiteral("enableSoundEffects"));
        for (Effect effect : {Effect::recordingStart, Effect::recordingStop, Effect::error}) {
            SoundEffectPlayer::play(effect);
            EXPECT_FALSE(SoundEffectPlayer::isPlaying(effect));
        }
    }
    UserDefaults::standard().setBool(QStringLiteral("enableSoundEffects"), true);
    SoundEffectPlayer::play(Effect::error);
    EXPECT_TRUE(SoundEffectPlayer::isPlaying(Effect::error)) << "the check above can see a playing sound";
}
