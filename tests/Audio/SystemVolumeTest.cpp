// Lowering and restoring the output around a recording, on a fake output device.
#include "Audio/SystemVolume.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeOutputVolume.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace vantu;

namespace {

class SystemVolumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OutputVolumeControl::setShared(&output);
        output.setDevice(QStringLiteral("speakers"), {false, {0.8f, 0.8f}});
        output.setDefaultDevice(QStringLiteral("speakers"));
        // Leave no lowering pending from an earlier test.
        SystemVolume::restoreAfterRecording();
        SystemVolume::waitForPendingChanges();
    }
    void TearDown() override
    {
        SystemVolume::restoreAfterRecording();
        SystemVolume::waitForPendingChanges();
        OutputVolumeControl::setShared(nullptr);
        UserDefaults::standard().remove(QStringLiteral("systemVolumeMode"));
    }

    static void setMode(const QString& mode) { UserDefaults::standard().setString(QStringLiteral("systemVolumeMode"), mode); }
    FakeOutputVolume::Device speakers()
    {
        SystemVolume::waitForPendingChanges();
        return output.device(QStringLiteral("speakers"));
    }

    FakeOutputVolume output;
};

} // namespace

TEST_F(SystemVolumeTest, ModeComesFromTheSetting)
{
    const struct {
        const char* stored;
        SystemVolume::Mode mode;
    } cases[] = {{"mute", SystemVolume::Mode::mute}, {"low", SystemVolume::Mode::low},
                 {"off", SystemVolume::Mode::off},   {"LOW", SystemVolume::Mode::off},
                 {"loud", SystemVolume::Mode::off}};
    for (const auto& c : cases) {
        setMode(QString::fromUtf8(c.stored));
        EXPECT_EQ(SystemVolume::mode(), c.mode) << c.stored;
    }
    UserDefaults::standard().remove(QStringLiteral("systemVolumeMode"));
    EXPECT_EQ(SystemVolume::mode(), SystemVolume::Mode::off);
}

TEST_F(SystemVolumeTest, LowHalvesTheVolumeWhileRecordingAndRestoresItOnce)
{
    setMode(QStringLiteral("low"));
    SystemVolume::lowerForRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.4f, 0.4f}));
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));

    // The reset's second restore writes nothing, even after the user changed the volume.
    output.setDevice(QStringLiteral("speakers"), {false, {0.3f, 0.3f}});
    const int writes = output.writeCount();
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.3f, 0.3f}));
    EXPECT_EQ(output.writeCount(), writes);
}

TEST_F(SystemVolumeTest, ChannelBalanceSurvivesARecording)
{
    setMode(QStringLiteral("low"));
    output.setDevice(QStringLiteral("speakers"), {false, {0.6f, 0.7f}});
    SystemVolume::lowerForRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.3f, 0.3f}));
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.6f, 0.7f}));
}

TEST_F(SystemVolumeTest, MuteMutesAnUnmutedOutputAndNeverUnmutesOneTheUserMuted)
{
    setMode(QStringLiteral("mute"));
    SystemVolume::lowerForRecording();
    EXPECT_TRUE(speakers().muted);
    SystemVolume::restoreAfterRecording();
    EXPECT_FALSE(speakers().muted);
    EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));

    output.setDevice(QStringLiteral("speakers"), {true, {0.8f, 0.8f}});
    const int writes = output.writeCount();
    SystemVolume::lowerForRecording();
    SystemVolume::restoreAfterRecording();
    SystemVolume::restoreAfterRecording();
    EXPECT_TRUE(speakers().muted);
    EXPECT_EQ(output.writeCount(), writes);

    // Muted by the user after a recording: the reset's extra restore leaves it muted.
    output.setDevice(QStringLiteral("speakers"), {false, {0.8f, 0.8f}});
    SystemVolume::lowerForRecording();
    SystemVolume::restoreAfterRecording();
    SystemVolume::waitForPendingChanges();  // the recording's restore is done before the user mutes
    output.setMuted(QStringLiteral("speakers"), true);
    SystemVolume::restoreAfterRecording();
    EXPECT_TRUE(speakers().muted);
}

TEST_F(SystemVolumeTest, OffOrAnUnknownModeNeverTouchesTheOutput)
{
    for (const char* mode : {"off", "whisper", ""}) {
        setMode(QString::fromUtf8(mode));
        SystemVolume::lowerForRecording();
        SystemVolume::restoreAfterRecording();
        SystemVolume::waitForPendingChanges();
        EXPECT_EQ(output.writeCount(), 0) << mode;
    }
}

TEST_F(SystemVolumeTest, RestorePutsBackWhatTheLoweringSavedWhateverTheModeIsByThen)
{
    setMode(QStringLiteral("low"));
    SystemVolume::lowerForRecording();
    setMode(QStringLiteral("off"));
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));

    setMode(QStringLiteral("mute"));
    SystemVolume::lowerForRecording();
    setMode(QStringLiteral("low"));
    SystemVolume::restoreAfterRecording();
    EXPECT_FALSE(speakers().muted);
    EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));
}

TEST_F(SystemVolumeTest, QuickStartStopCyclesLeaveTheOutputAsItWas)
{
    setMode(QStringLiteral("low"));
    for (int i = 0; i < 50; ++i) {
        SystemVolume::lowerForRecording();
        SystemVolume::restoreAfterRecording();
    }
    EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));

    // A second lowering before the restore keeps the first saved volume.
    SystemVolume::lowerForRecording();
    SystemVolume::lowerForRecording();
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));
}

TEST_F(SystemVolumeTest, NoOutputDeviceOrNoVolumeControlIsLeftAlone)
{
    setMode(QStringLiteral("low"));
    output.setDefaultDevice(std::nullopt);
    SystemVolume::lowerForRecording();
    SystemVolume::restoreAfterRecording();
    SystemVolume::waitForPendingChanges();  // before the output changes under the pending work
    output.setDefaultDevice(QStringLiteral("speakers"));
    output.setDevice(QStringLiteral("speakers"), {false, {}});
    SystemVolume::lowerForRecording();
    SystemVolume::restoreAfterRecording();
    SystemVolume::waitForPendingChanges();
    EXPECT_EQ(output.writeCount(), 0);
}

TEST_F(SystemVolumeTest, RestoreGoesToTheDeviceThatWasLoweredNotToTheDefaultOfTheMoment)
{
    output.setDevice(QStringLiteral("headphones"), {false, {0.5f, 0.5f}});
    for (const char* mode : {"low", "mute"}) {
        SCOPED_TRACE(mode);
        setMode(QString::fromUtf8(mode));
        SystemVolume::lowerForRecording();
        SystemVolume::waitForPendingChanges();
        // The user plugs in headphones during the recording.
        output.setDefaultDevice(QStringLiteral("headphones"));
        SystemVolume::restoreAfterRecording();
        EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));
        EXPECT_FALSE(speakers().muted);
        EXPECT_EQ(output.device(QStringLiteral("headphones")).volumes, (QList<float>{0.5f, 0.5f}));
        EXPECT_FALSE(output.device(QStringLiteral("headphones")).muted);
        output.setDefaultDevice(QStringLiteral("speakers"));
    }
}

TEST_F(SystemVolumeTest, APendingLoweringIsKeptOnDiskUntilItIsRestored)
{
    const QString path = SystemVolume::stateFilePath();
    ASSERT_FALSE(path.isEmpty());
    setMode(QStringLiteral("low"));
    SystemVolume::lowerForRecording();
    SystemVolume::waitForPendingChanges();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile(path).permissions().testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther));
    SystemVolume::restoreAfterRecording();
    SystemVolume::waitForPendingChanges();
    EXPECT_FALSE(QFile::exists(path));

    // Nothing to put back (already muted): nothing is kept.
    setMode(QStringLiteral("mute"));
    output.setDevice(QStringLiteral("speakers"), {true, {0.8f, 0.8f}});
    SystemVolume::lowerForRecording();
    SystemVolume::waitForPendingChanges();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SystemVolumeTest, ALoweringLeftByAnEarlierRunIsRestoredOnceAtStart)
{
    // What an earlier run wrote before it lowered the speakers and crashed.
    const auto leave = [](const QByteArray& state) {
        QFile file(SystemVolume::stateFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(state);
    };
    leave(R"({"mode":"low","device":"speakers","muted":false,"volumes":[0.75,0.625]})");
    output.setDevice(QStringLiteral("speakers"), {false, {0.375f, 0.375f}});
    output.setDevice(QStringLiteral("headphones"), {false, {0.5f}});
    output.setDefaultDevice(QStringLiteral("headphones"));
    SystemVolume::restoreLeftoverLowering();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.75f, 0.625f}));
    EXPECT_EQ(output.device(QStringLiteral("headphones")).volumes, QList<float>{0.5f});
    EXPECT_FALSE(QFile::exists(SystemVolume::stateFilePath()));

    // Once only: the next start, or a later restore, writes nothing.
    const int writes = output.writeCount();
    SystemVolume::restoreLeftoverLowering();
    SystemVolume::restoreAfterRecording();
    SystemVolume::waitForPendingChanges();
    EXPECT_EQ(output.writeCount(), writes);

    // A muting, and files that cannot be meant: the muting is undone, the rest removed unused.
    leave(R"({"mode":"mute","device":"speakers","muted":false,"volumes":[0.8,0.8]})");
    output.setMuted(QStringLiteral("speakers"), true);
    SystemVolume::restoreLeftoverLowering();
    EXPECT_FALSE(speakers().muted);
    for (const char* state : {"not json", R"({"mode":"low","volumes":[0.5]})", R"({"mode":"low","device":"speakers","volumes":[-1]})"}) {
        leave(state);
        const int before = output.writeCount();
        SystemVolume::restoreLeftoverLowering();
        SystemVolume::waitForPendingChanges();
        EXPECT_EQ(output.writeCount(), before) << state;
    }
}

TEST_F(SystemVolumeTest, ALeftoverNeverOverridesALoweringOfThisRun)
{
    setMode(QStringLiteral("low"));
    SystemVolume::lowerForRecording();
    SystemVolume::restoreLeftoverLowering();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.4f, 0.4f}));
    SystemVolume::restoreAfterRecording();
    EXPECT_EQ(speakers().volumes, (QList<float>{0.8f, 0.8f}));
}
