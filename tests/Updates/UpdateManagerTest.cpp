// The update manager's state: the forced update from the service's minimum version, the check the
// user starts, the updater's reports (from the GUI thread and from others) and the update-ready
// notification.
#include "UpdateManagerFixture.h"

#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

using Kind = UpdateCheckState::Kind;

class UpdateManagerTest : public UpdateManagerFixture {};

// MARK: Forced update

struct ForceUpdateStep {
    const char* minimum;         // nullptr: the profile carries none
    bool required;
    const char* minimumVersion;  // expected afterwards; nullptr: none
    const char* logLine;         // the one line logged by this step; nullptr: none
    int activations;             // "forceUpdateActivated" posts so far
};

void runForceUpdateSteps(UpdateManager& manager, CapturedLog& log, std::initializer_list<ForceUpdateStep> steps)
{
    QObject owner;
    int activations = 0;
    NotificationCenter::defaultCenter().addObserver(NotificationNames::forceUpdateActivated, &owner,
                                                    [&](const Notification&) { ++activations; });
    for (const ForceUpdateStep& step : steps) {
        SCOPED_TRACE(step.minimum ? step.minimum : "(none)");
        log.clear();
        manager.checkForceUpdate(step.minimum ? std::optional<QString>(QString::fromUtf8(step.minimum)) : std::nullopt);
        EXPECT_EQ(manager.isUpdateRequired(), step.required);
        EXPECT_EQ(manager.minimumVersion(),
                  step.minimumVersion ? std::optional<QString>(QString::fromUtf8(step.minimumVersion)) : std::nullopt);
        const QStringList expectedLines = step.logLine ? QStringList{QString::fromUtf8(step.logLine)} : QStringList{};
        EXPECT_EQ(log.messages(QStringLiteral("UpdateManager")), expectedLines);
        EXPECT_EQ(activations, step.activations);
    }
}

TEST_F(UpdateManagerTest, ForcedUpdateFollowsEachProfileRefresh)
{
    QSignalSpy requiredChanges(manager.get(), &UpdateManager::isUpdateRequiredChanged);
    QSignalSpy minimumChanges(manager.get(), &UpdateManager::minimumVersionChanged);
    // Running 1.9.5.
    runForceUpdateSteps(*manager, log, {
        {"1.10.0", true, "1.10.0", "Force update required: current 1.9.5 < minimum 1.10.0", 1},
        {"1.10.0", true, "1.10.0", nullptr, 1},        // still required: no second activation
        {"1.11", true, "1.11", nullptr, 1},            // a newer minimum is kept, silently
        {nullptr, true, "1.11", nullptr, 1},           // a profile without a minimum changes nothing
        {"", true, "1.11", nullptr, 1},
        {"1.9.5", false, nullptr, "Force update cleared: 1.9.5 >= 1.9.5", 1},
        {"1.9.5", false, nullptr, nullptr, 1},
        {"1.9.10", true, "1.9.10", "Force update required: current 1.9.5 < minimum 1.9.10", 2},
        {"1.2", false, nullptr, "Force update cleared: 1.9.5 >= 1.2", 2},
    });
    EXPECT_EQ(requiredChanges.count(), 4);
    EXPECT_EQ(minimumChanges.count(), 5);
}

TEST_F(UpdateManagerTest, ForcedUpdateComparesVersionsComponentByComponent)
{
    struct Case {
        const char* running;
        const char* minimum;
        bool required;
    };
    const Case cases[] = {
        {"1.9.5", "1.10.0", true},
        {"1.10.0", "1.9.5", false},
        {"1.10.0", "1.10.0", false},
        {"2.0", "2.0.0", false},   // not below: the user could never leave a forced update
        {"2.0.0", "2.0", false},
        {"2.0", "2.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + " against " + c.minimum);
        auto other = makeManager(QString::fromUtf8(c.running));
        other->checkForceUpdate(QString::fromUtf8(c.minimum));
        EXPECT_EQ(other->isUpdateRequired(), c.required);
    }
}

TEST_F(UpdateManagerTest, TheSignInStatesProfileHookReachesTheForcedUpdate)
{
    AuthManager::Neighbours neighbours;
    neighbours.sync = [] {};
    manager->provideNeighbours(neighbours);
    EXPECT_TRUE(neighbours.sync);
    ASSERT_TRUE(neighbours.checkForceUpdate);
    neighbours.checkForceUpdate(QStringLiteral("1.10.0"));
    EXPECT_TRUE(manager->isUpdateRequired());
    manager.reset();
    neighbours.checkForceUpdate(QStringLiteral("1.11.0")); // a hook that outlives the manager does nothing
}

// The main window lays its overlay over the content through the gate's observer, while the
// observer's owner exists.
TEST_F(UpdateManagerTest, GateObserversHearEachChangeOfTheForcedUpdateWhileTheirOwnerLives)
{
    auto owner = std::make_unique<QObject>();
    QList<bool> seen;
    UpdateGate& gate = *manager;
    gate.observeUpdateRequired(owner.get(), [&] { seen.append(gate.isUpdateRequired()); });
    manager->checkForceUpdate(QStringLiteral("1.10.0"));
    manager->checkForceUpdate(QStringLiteral("1.11.0"));
    manager->checkForceUpdate(QStringLiteral("1.0"));
    EXPECT_EQ(seen, (QList<bool>{true, false}));
    owner.reset();
    manager->checkForceUpdate(QStringLiteral("1.10.0"));
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(UpdateManagerTest, ForcedUpdateWithoutARunningVersionChangesNothing)
{
    auto unversioned = makeManager(QString());
    unversioned->checkForceUpdate(QStringLiteral("9.9.9"));
    EXPECT_FALSE(unversioned->isUpdateRequired());
    EXPECT_EQ(unversioned->minimumVersion(), std::nullopt);
    EXPECT_TRUE(log.contains(category, QtWarningMsg, QStringLiteral("Unable to read CFBundleShortVersionString from Bundle.main")));
}

// MARK: The user's check

TEST_F(UpdateManagerTest, UserCheckShowsCheckingThenUpToDateThenIdleThreeSecondsLater)
{
    QObject observer;
    QList<UpdateCheckState> seen;
    UpdateGate& gate = *manager;
    gate.observeUpdateCheckState(&observer, [&] { seen.append(gate.updateCheckState()); });

    manager->checkForUpdates();
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::checking());
    EXPECT_TRUE(manager->isUserInitiated());
    EXPECT_EQ(updater.checkCount(), 1);
    EXPECT_TRUE(log.contains(category, QtInfoMsg, QStringLiteral("Manual update check started")));

    manager->checkForUpdates(); // while checking: nothing
    EXPECT_EQ(updater.checkCount(), 1);

    updater.delegate()->noUpdateFound(VantuError(QStringLiteral("no update")));
    updater.delegate()->updateCycleFinished(std::nullopt);
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::checking()); // reports continue on a later turn
    deliverQueuedReports();
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::upToDate());
    EXPECT_FALSE(manager->isUserInitiated());

    clock->advance(2999ms);
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::upToDate());
    clock->advance(1ms);
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::idle());
    EXPECT_EQ(seen, (QList<UpdateCheckState>{UpdateCheckState::checking(), UpdateCheckState::upToDate(),
                                             UpdateCheckState::idle()}));
}

// Each result of a user's check that the dialog shows: cleared after 3 s while the dialog is hidden,
// kept while it is shown; in a background check the same report leaves nothing to show.
TEST_F(UpdateManagerTest, ResultsOfAUserCheckAreDismissedOnlyWhileTheDialogIsHidden)
{
    const VantuError failure(QStringLiteral("無法連線到更新伺服器"));
    struct Case {
        const char* name;
        std::function<void(UpdaterDelegate&)> report;
        UpdateCheckState shown;
        UpdateCheckState inBackground;
    };
    const Case cases[] = {
        {"no update", [&](UpdaterDelegate& d) { d.noUpdateFound(failure); }, UpdateCheckState::upToDate(),
         UpdateCheckState::idle()},
        {"download failed", [&](UpdaterDelegate& d) { d.updateDownloadFailed({"1.2.0", "1.2.0"}, failure); },
         UpdateCheckState::error(failure.description()), UpdateCheckState::idle()},
        {"aborted", [&](UpdaterDelegate& d) { d.updateCycleAborted(failure); },
         UpdateCheckState::error(failure.description()), UpdateCheckState::idle()},
    };
    for (const Case& c : cases) {
        for (const bool dialogVisible : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dialogVisible ? ", dialog shown" : ", dialog hidden"));
            auto subject = makeManager(QStringLiteral("1.9.5"));
            subject->setIsDialogVisible(dialogVisible);
            subject->checkForUpdates();
            c.report(*updater.delegate());
            deliverQueuedReports();
            EXPECT_EQ(subject->updateCheckState(), c.shown);
            clock->advance(3s);
            EXPECT_EQ(subject->updateCheckState(), dialogVisible ? c.shown : UpdateCheckState::idle());
        }
        SCOPED_TRACE(std::string(c.name) + ", background check");
        auto subject = makeManager(QStringLiteral("1.9.5"));
        subject->checkInBackground();
        c.report(*updater.delegate());
        deliverQueuedReports();
        EXPECT_EQ(subject->updateCheckState(), c.inBackground);
    }
    EXPECT_TRUE(log.contains(category, QtWarningMsg, QStringLiteral("Update download failed: 無法連線到更新伺服器")));
}

TEST_F(UpdateManagerTest, UserCheckWithoutAReadyUpdaterOnlyLogs)
{
    struct Case {
        const char* name;
        bool hasUpdater;
        bool canCheck;
    };
    for (const Case& c : {Case{"no updater", false, true}, Case{"updater busy", true, false}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        updater.setCanCheckForUpdates(c.canCheck);
        auto subject = makeManager(QStringLiteral("1.9.5"));
        if (!c.hasUpdater)
            subject->setUpdater(nullptr);
        QSignalSpy stateChanges(subject.get(), &UpdateManager::updateCheckStateChanged);
        const int checksBefore = updater.checkCount();
        subject->checkForUpdates();
        EXPECT_EQ(subject->updateCheckState(), UpdateCheckState::idle());
        EXPECT_FALSE(subject->isUserInitiated());
        EXPECT_EQ(stateChanges.count(), 0);
        EXPECT_EQ(updater.checkCount(), checksBefore);
        EXPECT_EQ(log.messages(category), QStringList{QStringLiteral("Updater not ready, skipping manual check")});
    }
}

TEST_F(UpdateManagerTest, AbortAfterTheUpdateWasFoundLeavesTheState)
{
    manager->checkForUpdates();
    updater.delegate()->updateFound({"1.2.0", "1.2.0 (120)"});
    deliverQueuedReports();
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::available(QStringLiteral("1.2.0 (120)")));

    updater.delegate()->updateCycleAborted(VantuError(QStringLiteral("cancelled")));
    deliverQueuedReports();
    clock->advance(10s);
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::available(QStringLiteral("1.2.0 (120)")));
    EXPECT_TRUE(log.contains(category, QtWarningMsg, QStringLiteral("Update cycle aborted: cancelled")));

    updater.delegate()->updateCycleFinished(VantuError(QStringLiteral("cancelled")));
    deliverQueuedReports();
    EXPECT_FALSE(manager->isUserInitiated());
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::available(QStringLiteral("1.2.0 (120)")));
}

TEST_F(UpdateManagerTest, ReportsFromAnotherThreadContinueOnTheGuiThread)
{
    std::optional<bool> onGuiThread;
    QObject::connect(manager.get(), &UpdateManager::updateCheckStateChanged, manager.get(),
                     [&] { onGuiThread = QThread::currentThread() == manager->thread(); });
    std::thread worker([this] {
        updater.delegate()->updateFound({"1.2.0", "1.2.0"});
        updater.delegate()->updateDownloaded({"1.2.0", "1.2.0"});
    });
    worker.join();
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::idle());
    EXPECT_TRUE(waitUntil([&] { return manager->updateCheckState() == UpdateCheckState::downloaded(QStringLiteral("1.2.0")); }));
    EXPECT_EQ(onGuiThread, std::optional<bool>(true));
}

// MARK: Ready to install

TEST_F(UpdateManagerTest, ReadyReportFromAWorkerReturnsOnlyOnceTheHandlerIsKept)
{
    std::atomic<qint64> workerID{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> answer{false};
    std::thread worker([&] {
        workerID = currentThreadID();
        answer = updater.delegate()->updateReadyToInstallOnQuit({"1.2.0", "1.2.0"}, updater.makeInstallHandler());
        returned = true;
    });
    // Without running the GUI thread's events: the worker must wait for them.
    for (int spin = 0; spin < 200'000 && !returned && !(workerID && isThreadBlocked(workerID)); ++spin)
        std::this_thread::yield();
    EXPECT_FALSE(returned);
    EXPECT_FALSE(manager->isReadyToInstall());

    EXPECT_TRUE(waitUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(answer);
    EXPECT_TRUE(manager->isReadyToInstall());
    EXPECT_EQ(manager->updateCheckState(), UpdateCheckState::readyToInstall(QStringLiteral("1.2.0")));
    EXPECT_EQ(breadcrumbMessages(), QStringList{QStringLiteral("Update ready: 1.2.0")});
    EXPECT_TRUE(log.contains(category, QtInfoMsg, QStringLiteral("Idle detection started (threshold: 120s)")));
    EXPECT_TRUE(manager->isIdleDetectionRunning());

    manager->installAndRelaunch();
    EXPECT_EQ(updater.installCount(), 1); // the handler kept is the framework's
}

TEST_F(UpdateManagerTest, UpdateReadyNotificationOnlyForABackgroundCheck)
{
    for (const bool userInitiated : {true, false}) {
        SCOPED_TRACE(userInitiated ? "user's check" : "background check");
        notifier.clear();
        auto subject = makeManager(QStringLiteral("1.9.5"));
        if (userInitiated)
            subject->checkForUpdates();
        reportReady(QStringLiteral("2.1.0"), updater.makeInstallHandler());
        // On the GUI thread the report is handled before it returns.
        EXPECT_EQ(subject->updateCheckState(), UpdateCheckState::readyToInstall(QStringLiteral("2.1.0")));
        const QList<DesktopNotifier::Request> requests = notifier.requests();
        if (userInitiated) {
            EXPECT_TRUE(requests.isEmpty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].identifier, QStringLiteral("update-ready"));
        EXPECT_EQ(requests[0].title, QStringLiteral("更新已就緒"));
        EXPECT_EQ(requests[0].body, QStringLiteral("v2.1.0 已準備好，重新啟動即可完成更新。"));
        EXPECT_TRUE(requests[0].playsDefaultSound);
        EXPECT_TRUE(log.contains(category, QtInfoMsg, QStringLiteral("Posted update-ready notification for v2.1.0")));
    }
}

// A staged update is announced again at every later check; the user is told once per version.
TEST_F(UpdateManagerTest, UpdateReadyNotificationOncePerVersion)
{
    auto subject = makeManager(QStringLiteral("1.9.5"));
    for (const char* version : {"2.1.0", "2.1.0", "2.1.0", "2.2.0", "2.2.0"})
        reportReady(QString::fromLatin1(version), updater.makeInstallHandler());
    QStringList bodies;
    for (const DesktopNotifier::Request& request : notifier.requests())
        bodies << request.body;
    EXPECT_EQ(bodies, (QStringList{QStringLiteral("v2.1.0 已準備好，重新啟動即可完成更新。"),
                                   QStringLiteral("v2.2.0 已準備好，重新啟動即可完成更新。")}));
    EXPECT_EQ(subject->updateCheckState(), UpdateCheckState::readyToInstall(QStringLiteral("2.2.0")));
}

TEST_F(UpdateManagerTest, UpdateReadyNotificationFollowsTheSpeechLanguage)
{
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en-US"));
    reportReady(QStringLiteral("2.1.0"), updater.makeInstallHandler());
    SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    ASSERT_EQ(notifier.requests().size(), 1);
    EXPECT_EQ(notifier.requests()[0].title, QStringLiteral("Update ready"));
    EXPECT_EQ(notifier.requests()[0].body, QStringLiteral("v2.1.0 is ready. Restart to finish updating."));
}

} // namespace
