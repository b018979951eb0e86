// Lowering and restoring the default sink of a real PulseAudio server (the null sink of
// scripts/test-services) around a recording.
#include "Audio/SystemVolume.h"
#include "Foundation/UserDefaults.h"
#include "PulseTestServer.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace vantu;
using test::PulseTestServer;

namespace {

class PulseVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_PULSEAUDIO();
        sink = PulseTestServer::defaultSink();
        ASSERT_FALSE(sink.isEmpty());
        originalVolume = PulseTestServer::pactl({QStringLiteral("get-sink-volume"), sink});
        originalMute = PulseTestServer::pactl({QStringLiteral("get-sink-mute"), sink}).contains(QStringLiteral("yes"));
        SystemVolume::restoreAfterRecording();
        SystemVolume::waitForPendingChanges();
        set({QStringLiteral("80%")}, false);
    }
    void TearDown() override
    {
        SystemVolume::restoreAfterRecording();
        SystemVolume::waitForPendingChanges();
        UserDefaults::standard().remove(QStringLiteral("systemVolumeMode"));
        if (!sink.isEmpty()) {
            pactl({QStringLiteral("set-default-sink"), sink});
            pactl({QStringLiteral("set-sink-mute"), sink, originalMute ? QStringLiteral("1") : QStringLiteral("0")});
            set({QStringLiteral("100%")}, originalMute);
        }
    }

    static QString pactl(const QStringList& arguments) { return PulseTestServer::pactl(arguments); }
    void set(const QStringList& volumes, bool muted)
    {
        ASSERT_FALSE(pactl(QStringList{QStringLiteral("set-sink-volume"), sink} + volumes).isNull());
        ASSERT_FALSE(pactl({QStringLiteral("set-sink-mute"), sink, muted ? QStringLiteral("1") : QStringLiteral("0")}).isNull());
    }
    // The channel volumes in percent, as pactl shows them.
    QList<int> percents() { return percentsOf(sink); }
    static QList<int> percentsOf(const QString& sink)
    {
        SystemVolume::waitForPendingChanges();
        const QString out = pactl({QStringLiteral("get-sink-volume"), sink}).section(QLatin1Char('\n'), 0, 0);
        QList<int> values;
        for (const QString& part : out.split(QLatin1Char(','))) {
            const QString percent = part.section(QLatin1Char('/'), 1, 1).trimmed();
            if (percent.endsWith(QLatin1Char('%')))
                values.append(percent.chopped(1).toInt());
        }
        return values;
    }
    bool muted()
    {
        SystemVolume::waitForPendingChanges();
        return pactl({QStringLiteral("get-sink-mute"), sink}).contains(QStringLiteral("yes"));
    }
    static void setMode(const QString& mode) { UserDefaults::standard().setString(QStringLiteral("systemVolumeMode"), mode); }

    QString sink;
    QString originalVolume;
    bool originalMute = false;
    PulseTestServer server;
};

} // namespace

TEST_F(PulseVolumeTest, LowHalvesTheSinkWhileRecordingAndRestoresIt)
{
    setMode(QStringLiteral("low"));
    const QList<int> before = percents();
    ASSERT_FALSE(before.isEmpty());
    SystemVolume::lowerForRecording();
    EXPECT_EQ(percents(), QList<int>(before.size(), 40));
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(percents(), QList<int>(before.size(), 80));
}

TEST_F(PulseVolumeTest, ChannelBalanceSurvivesARecording)
{
    setMode(QStringLiteral("low"));
    if (percents().size() < 2)
        GTEST_SKIP() << "the default sink has one channel";
    set({QStringLiteral("60%"), QStringLiteral("70%")}, false);
    SystemVolume::lowerForRecording();
    EXPECT_EQ(percents().value(0), 30);
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(percents().mid(0, 2), (QList<int>{60, 70}));
}

TEST_F(PulseVolumeTest, MuteModeMutesAndUnmutesButLeavesAUserMuteAlone)
{
    setMode(QStringLiteral("mute"));
    SystemVolume::lowerForRecording();
    EXPECT_TRUE(muted());
    SystemVolume::restoreAfterRecording();
    EXPECT_FALSE(muted());

    set({QStringLiteral("80%")}, true);
    SystemVolume::lowerForRecording();
    EXPECT_TRUE(muted());
    SystemVolume::restoreAfterRecording();
    SystemVolume::restoreAfterRecording();
    EXPECT_TRUE(muted());
}

TEST_F(PulseVolumeTest, UnknownModeNeverChangesTheSinkAndASwitchToOffStillRestores)
{
    setMode(QStringLiteral("whisper"));
    SystemVolume::lowerForRecording();
    EXPECT_EQ(percents().value(0), 80);
    EXPECT_FALSE(muted());
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(percents().value(0), 80);

    setMode(QStringLiteral("low"));
    SystemVolume::lowerForRecording();
    EXPECT_EQ(percents().value(0), 40);
    setMode(QStringLiteral("off"));
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(percents().value(0), 80);
}

TEST_F(PulseVolumeTest, RestoreGoesToTheSinkThatWasLoweredAfterTheDefaultChanged)
{
    const QString headphones = QStringLiteral("vantu_headphones_%1").arg(QCoreApplication::applicationPid());
    ASSERT_GE(server.load(QStringLiteral("module-null-sink"), {QStringLiteral("sink_name=") + headphones}), 0);
    ASSERT_FALSE(pactl({QStringLiteral("set-sink-volume"), headphones, QStringLiteral("50%")}).isNull());
    setMode(QStringLiteral("low"));
    SystemVolume::lowerForRecording();
    ASSERT_EQ(percents().value(0), 40);
    ASSERT_FALSE(pactl({QStringLiteral("set-default-sink"), headphones}).isNull());
    ASSERT_EQ(PulseTestServer::defaultSink(), headphones);
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(percents().value(0), 80);
    EXPECT_EQ(percentsOf(headphones).value(0), 50);
}

TEST_F(PulseVolumeTest, ARunThatDiesDuringARecordingLeavesNothingLoweredAfterTheNextStart)
{
    for (const char* mode : {"low", "mute"}) {
        SCOPED_TRACE(mode);
        // The helper shares this process's data folder (the environment it inherits).
        QProcess crashing;
        crashing.start(QStringLiteral(VANTU_VOLUME_LOWERING_CRASH_APP), {QString::fromUtf8(mode)});
        ASSERT_TRUE(crashing.waitForFinished(60000));
        EXPECT_EQ(crashing.exitStatus(), QProcess::CrashExit);
        ASSERT_EQ(crashing.readAllStandardOutput(), QByteArray("lowered\n"));
        if (QByteArray(mode) == "low")
            ASSERT_EQ(percents().value(0), 40);
        else
            ASSERT_TRUE(muted());
        ASSERT_TRUE(QFile::exists(SystemVolume::stateFilePath()));

        SystemVolume::restoreLeftoverLowering();
        EXPECT_EQ(percents().value(0), 80);
        EXPECT_FALSE(muted());
        EXPECT_FALSE(QFile::exists(SystemVolume::stateFilePath()));
    }
}
