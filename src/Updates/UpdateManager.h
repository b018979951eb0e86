#pragma once

#include "Dictation/RecordingState.h"
#include "Dictation/UpdateCheckState.h"
#include "Dictation/UpdateGate.h"
#include "Service/AuthManager.h"
#include "Updates/UpdaterDelegate.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace vantu {

class Clock;
class CrashReporter;
class DesktopNotifier;
class Timer;
class Updater;
class UserDefaults;

// Where the application stands with respect to updates. It is the updater's delegate and turns
// its reports into one observable state for the update dialog and the menu; it enforces the
// minimum version the service reports with the profile (the forced update); it keeps the
// updater's install handler once an update is ready, installs on request or after two minutes in
// which the dictation engine stayed idle, and tells the user by a desktop notification when an
// update became ready in the background.
//
// Lives on the GUI thread; every property notifies only on a real change. The updater may report
// from any thread: each report reads its arguments there and continues on the GUI thread, the
// ready report synchronously (it returns once the handler is kept). The auto-dismiss and the idle
// tick run on the clock given.
//
// An installation that fails is not retried by itself: the relaunch flag is taken back (the next
// launch is an ordinary one) and only the user's restart actions try again in this process.
class UpdateManager final : public QObject, public UpdateGate, public UpdaterDelegate {
    Q_OBJECT
    Q_PROPERTY(vantu::UpdateCheckState updateCheckState READ updateCheckState NOTIFY updateCheckStateChanged)
    Q_PROPERTY(bool isUserInitiated READ isUserInitiated NOTIFY isUserInitiatedChanged)
    Q_PROPERTY(bool isUpdateRequired READ isUpdateRequired NOTIFY isUpdateRequiredChanged)
    Q_PROPERTY(bool isReadyToInstall READ isReadyToInstall NOTIFY isReadyToInstallChanged)
    Q_PROPERTY(bool isDialogVisible READ isDialogVisible WRITE setIsDialogVisible NOTIFY isDialogVisibleChanged)
    Q_PROPERTY(double idleAccumulator READ idleAccumulator NOTIFY idleAccumulatorChanged)
public:
    static constexpr std::chrono::seconds autoDismissDelay{3};
    static constexpr std::chrono::seconds idleTickInterval{10};
    static constexpr std::chrono::seconds idleInstallThreshold{120};
    // The desktop notification of an update that became ready in the background.
    static inline const QString updateReadyNotificationIdentifier = QStringLiteral("update-ready");
    static inline const QString breadcrumbCategory = QStringLiteral("update");

    // The process's manager: the running version from AppInfo::version(), the standard user
    // defaults, the shared clock, notifier and crash reporter; no updater until the application
    // sets one. Its dialog is the shared UpdateWindowManager's.
    static UpdateManager& shared();

    // `updater` (not owned; may be null) gets this manager as its delegate. An empty
    // `runningVersion` is one that could not be read: forced-update checks then change nothing.
    UpdateManager(Updater* updater, QString runningVersion, UserDefaults& defaults, Clock& clock,
                  DesktopNotifier& notifier, CrashReporter& crashReporter, QObject* parent = nullptr);
    ~UpdateManager() override;

    Updater* updater() const { return m_updater; }
    // Leaves the delegate of the previous updater empty and becomes the new one's.
    void setUpdater(Updater* updater);

    UpdateCheckState updateCheckState() const override { return m_updateCheckState; }
    bool isUserInitiated() const { return m_isUserInitiated; }
    bool isUpdateRequired() const override { return m_isUpdateRequired; }
    // The service's minimum while it is above the running version.
    const std::optional<QString>& minimumVersion() const { return m_minimumVersion; }
    bool isReadyToInstall() const override { return m_isReadyToInstall; }
    bool isDialogVisible() const { return m_isDialogVisible; }
    // Written by the update window while its dialog is shown.
    void setIsDialogVisible(bool visible);
    // When the update dialog closes: an up-to-date or failed check's result goes back to idle at
    // once, and its pending auto-dismiss is cancelled. Other states go on.
    void resetFinishedCheck();
    // Idle seconds counted toward the installation of a ready update.
    double idleAccumulator() const { return m_idleAccumulator; }
    // True while the idle count runs.
    bool isIdleDetectionRunning() const;

    // After every profile fetch, with the service's minimum version (absent or empty: no change).
    void checkForceUpdate(const std::optional<QString>& minimumVersion);
    // The sign-in state's hook into the forced update: `checkForceUpdate` runs checkForceUpdate().
    // The other hooks are left as they are.
    void provideNeighbours(AuthManager::Neighbours& neighbours);

    // UpdateGate
    void checkInBackground() override;
    void installAndRelaunch() override;
    void observeUpdateCheckState(QObject* owner, std::function<void()> onChange) override;
    void observeUpdateRequired(QObject* owner, std::function<void()> onChange) override;
    void checkForUpdates() override;
    // Calls the presenter the update window installed; without one, only logs.
    void showUpdateDialog() override;
    // At launch: asks the updater set by then for a check in the background.
    void startUpdater() override;
    void setOrchestratorStateProvider(std::function<RecordingState()> provider) override;

    // The update window's way to be shown from showUpdateDialog().
    void setUpdateDialogPresenter(std::function<void()> presenter);

    // UpdaterDelegate
    void updateFound(const UpdateItem& item) override;
    void updateDownloaded(const UpdateItem& item) override;
    void updateDownloadFailed(const UpdateItem& item, const VantuError& error) override;
    void noUpdateFound(const VantuError& error) override;
    bool updateReadyToInstallOnQuit(const UpdateItem& item, InstallHandler installNow) override;
    void updateCycleAborted(const VantuError& error) override;
    void updateCycleFinished(const std::optional<VantuError>& error) override;

Q_SIGNALS:
    void updateCheckStateChanged();
    void isUserInitiatedChanged();
    void isUpdateRequiredChanged();
    void minimumVersionChanged();
    void isReadyToInstallChanged();
    void isDialogVisibleChanged();
    void idleAccumulatorChanged();

private:
    void setUpdateCheckState(const UpdateCheckState& state);
    void setIsUserInitiated(bool value);
    void setIsUpdateRequired(bool value);
    void setMinimumVersion(const std::optional<QString>& version);
    void setIsReadyToInstall(bool value);
    void setIdleAccumulator(double seconds);

    // Runs `work` on the GUI thread on a later turn of its event loop, unless the manager is gone.
    void continueOnGuiThread(std::function<void()> work);
    void handleReadyToInstall(const QString& version, InstallHandler installHandler);
    void scheduleAutoDismiss();
    void autoDismiss();
    void startIdleDetection();
    void stopIdleDetection();
    void idleTimerFired();
    void postUpdateReadyNotification(const QString& version);
    void addBreadcrumb(const QString& message);

    Updater* m_updater = nullptr;
    const QString m_runningVersion;
    UserDefaults& m_defaults;
    Clock& m_clock;
    DesktopNotifier& m_notifier;
    CrashReporter& m_crashReporter;

    UpdateCheckState m_updateCheckState;
    bool m_isUserInitiated = false;
    // The version the update-ready notification last announced: the updater announces a staged
    // update again at each later check, and the user hears of it once.
    QString m_notifiedReadyVersion;
    bool m_isUpdateRequired = false;
    std::optional<QString> m_minimumVersion;
    bool m_isReadyToInstall = false;
    InstallHandler m_immediateInstallHandler;
    std::function<RecordingState()> m_orchestratorStateProvider;
    double m_idleAccumulator = 0;
    bool m_isDialogVisible = false;
    // Set when an installation failed: the idle count never installs again in this process.
    bool m_autoInstallGivenUp = false;
    std::function<void()> m_updateDialogPresenter;

    Timer* m_dismissTimer = nullptr;
    Timer* m_idleTimer = nullptr;
};

} // namespace vantu
