// Installing a ready update: after two idle minutes on the test clock, on the user's restart, and
// what a failed installation leaves behind.
#include "UpdateManagerFixture.h"

#include <chrono>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

class UpdateInstallTest : public UpdateManagerFixture {
protected:
    // A handler that records, as it runs, whether the relaunch flag is already in the settings
    // file (read back by a second reader of the same file).
    UpdaterDelegate::InstallHandler recordingHandler(std::optional<QString> failure = std::nullopt)
    {
        return updater.makeInstallHandler(failure, [this] {
            UserDefaults reader(settingsPath());
            flagOnDiskWhileInstalling.append(SettingsKeys::updaterRelaunchInProgress.value(reader));
        });
    }

    QList<bool> flagOnDiskWhileInstalling;
};

TEST_F(UpdateInstallTest, AnIdleAppInstallsOnTheTwelfthTick)
{
    struct Case {
        const char* name;
        bool withProvider;
    };
    for (const Case& c : {Case{"orchestrator idle", true}, Case{"no state provider", false}}) {
        SCOPED_TRACE(c.name);
        flagOnDiskWhileInstalling.clear();
        crashReporter.clear();
        log.clear();
        auto subject = makeManager(QStringLiteral("1.9.5"));
        if (c.withProvider)
            subject->setOrchestratorStateProvider([] { return RecordingState::idle(); });
        const int installsBefore = updater.installCount();
        reportReady(QStringLiteral("1.2.0"), recordingHandler());

        clock->advance(110s); // eleven ticks
        EXPECT_EQ(updater.installCount(), installsBefore);
        EXPECT_EQ(subject->idleAccumulator(), 110.0);
        EXPECT_FALSE(SettingsKeys::updaterRelaunchInProgress.hasStoredValue(*defaults));

        clock->advance(10s);
        EXPECT_EQ(updater.installCount(), installsBefore + 1);
        EXPECT_EQ(flagOnDiskWhileInstalling, QList<bool>{true});
        EXPECT_TRUE(SettingsKeys::updaterRelaunchInProgress.value(*defaults));
        EXPECT_TRUE(log.contains(category, QtInfoMsg, QStringLiteral("App idle for 120s — auto-installing update")));
        EXPECT_EQ(breadcrumbMessages(), (QStringList{QStringLiteral("Update ready: 1.2.0"),
                                                     QStringLiteral("Auto-install after idle 120s"),
                                                     QStringLiteral("installAndRelaunch")}));
        EXPECT_FALSE(subject->isIdleDetectionRunning());
        SettingsKeys::updaterRelaunchInProgress.remove(*defaults);
    }
}

TEST_F(UpdateInstallTest, ActivityRestartsTheIdleCount)
{
    RecordingState current = RecordingState::idle();
    manager->setOrchestratorStateProvider([&] { return current; });
    reportReady(QStringLiteral("1.2.0"), updater.makeInstallHandler());

    clock->advance(80s); // eight idle ticks
    EXPECT_EQ(manager->idleAccumulator(), 80.0);
    for (const RecordingState& busy : {RecordingState::recording(), RecordingState::processing(),
                                       RecordingState::error(QStringLiteral("x")),
                                       RecordingState::prompt(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("a"))}) {
        current = busy;
        clock->advance(10s);
        EXPECT_EQ(manager->idleAccumulator(), 0.0);
    }
    current = RecordingState::idle();
    clock->advance(110s);
    EXPECT_EQ(updater.installCount(), 0);
    clock->advance(10s); // the twelfth idle tick after the activity
    EXPECT_EQ(updater.installCount(), 1);
}

TEST_F(UpdateInstallTest, AFailedInstallationTakesTheFlagBackAndIsNotRetriedByItself)
{
    reportReady(QStringLiteral("1.2.0"), recordingHandler(QStringLiteral("磁碟空間不足")));
    clock->advance(120s);
    ASSERT_EQ(updater.installCount(), 1);
    EXPECT_EQ(flagOnDiskWhileInstalling, QList<bool>{true});
    EXPECT_FALSE(SettingsKeys::updaterRelaunchInProgress.hasStoredValue(*defaults));
    EXPECT_TRUE(log.contains(category, QtWarningMsg, QStringLiteral("Update installation failed: 磁碟空間不足")));
    EXPECT_FALSE(manager->isIdleDetectionRunning());

    // Nothing installs by itself for the rest of the process, not even after a new ready report.
    clock->advance(10min);
    reportReady(QStringLiteral("1.2.1"), recordingHandler(QStringLiteral("磁碟空間不足")));
    clock->advance(10min);
    EXPECT_EQ(updater.installCount(), 1);
    EXPECT_TRUE(manager->isReadyToInstall());

    // The user's restart still tries.
    manager->installAndRelaunch();
    EXPECT_EQ(updater.installCount(), 2);
    EXPECT_FALSE(SettingsKeys::updaterRelaunchInProgress.hasStoredValue(*defaults));
}

TEST_F(UpdateInstallTest, InstallWithoutAReadyUpdateOnlyLogs)
{
    manager->installAndRelaunch();
    EXPECT_EQ(log.messages(category), QStringList{QStringLiteral("installAndRelaunch called but no handler available")});
    EXPECT_TRUE(log.contains(category, QtWarningMsg, QStringLiteral("installAndRelaunch called but no handler available")));
    EXPECT_FALSE(SettingsKeys::updaterRelaunchInProgress.hasStoredValue(*defaults));
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::idle());
    EXPECT_TRUE(breadcrumbMessages().isEmpty());
}

} // namespace
