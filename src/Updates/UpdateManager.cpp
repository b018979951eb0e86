#include "Updates/UpdateManager.h"

#include "Foundation/AppInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Platform/CrashReporter.h"
#include "Platform/DesktopNotifier.h"
#include "Updates/CompareVersions.h"
#include "Updates/Updater.h"
#include "Updates/UpdateWindowManager.h"

#include <QPointer>
#include <QThread>

VANTU_LOGGING_CATEGORY(lcUpdateManager, "UpdateManager")

namespace vantu {

UpdateManager& UpdateManager::shared()
{
    // Kept for the life of the process.
    static UpdateManager* const instance = [] {
        auto* manager = new UpdateManager(nullptr, AppInfo::version(), UserDefaults::standard(), Clock::shared(),
                                          DesktopNotifier::shared(), CrashReporter::shared());
        // The dialog is the shared update window's, built when it is first asked for.
        manager->setUpdateDialogPresenter([] { UpdateWindowManager::shared().showUpdateDialog(); });
        return manager;
    }();
    return *instance;
}

UpdateManager::UpdateManager(Updater* updater, QString runningVersion, UserDefaults& defaults, Clock& clock,
                             DesktopNotifier& notifier, CrashReporter& crashReporter, QObject* parent)
    : QObject(parent)
    , m_runningVersion(std::move(runningVersion))
    , m_defaults(defaults)
    , m_clock(clock)
    , m_notifier(notifier)
    , m_crashReporter(crashReporter)
{
    m_dismissTimer = m_clock.createTimer(this);
    m_dismissTimer->setSingleShot(true);
    connect(m_dismissTimer, &Timer::timeout, this, &UpdateManager::autoDismiss);

    m_idleTimer = m_clock.createTimer(this);
    m_idleTimer->setSingleShot(false);
    connect(m_idleTimer, &Timer::timeout, this, &UpdateManager::idleTimerFired);

    setUpdater(updater);
}

UpdateManager::~UpdateManager()
{
    if (m_updater)
        m_updater->setDelegate(nullptr);
}

void UpdateManager::setUpdater(Updater* updater)
{
    if (updater == m_updater)
        return;
    if (m_updater)
        m_updater->setDelegate(nullptr);
    m_updater = updater;
    if (m_updater)
        m_updater->setDelegate(this);
}

bool UpdateManager::isIdleDetectionRunning() const
{
    return m_idleTimer->isActive();
}

// MARK: Properties

void UpdateManager::setUpdateCheckState(const UpdateCheckState& state)
{
    if (state == m_updateCheckState)
        return;
    m_updateCheckState = state;
    Q_EMIT updateCheckStateChanged();
}

void UpdateManager::setIsUserInitiated(bool value)
{
    if (value == m_isUserInitiated)
        return;
    m_isUserInitiated = value;
    Q_EMIT isUserInitiatedChanged();
}

void UpdateManager::setIsUpdateRequired(bool value)
{
    if (value == m_isUpdateRequired)
        return;
    m_isUpdateRequired = value;
    Q_EMIT isUpdateRequiredChanged();
}

void UpdateManager::setMinimumVersion(const std::optional<QString>& version)
{
    if (version == m_minimumVersion)
        return;
    m_minimumVersion = version;
    Q_EMIT minimumVersionChanged();
}

void UpdateManager::setIsReadyToInstall(bool value)
{
    if (value == m_isReadyToInstall)
        return;
    m_isReadyToInstall = value;
    Q_EMIT isReadyToInstallChanged();
}

void UpdateManager::setIsDialogVisible(bool visible)
{
    if (visible == m_isDialogVisible)
        return;
    m_isDialogVisible = visible;
    Q_EMIT isDialogVisibleChanged();
}

void UpdateManager::resetFinishedCheck()
{
    if (!m_updateCheckState.is(UpdateCheckState::Kind::upToDate) && !m_updateCheckState.is(UpdateCheckState::Kind::error))
        return;
    m_dismissTimer->stop();
    setUpdateCheckState(UpdateCheckState::idle());
}

void UpdateManager::setIdleAccumulator(double seconds)
{
    if (seconds == m_idleAccumulator)
        return;
    m_idleAccumulator = seconds;
    Q_EMIT idleAccumulatorChanged();
}

void UpdateManager::observeUpdateCheckState(QObject* owner, std::function<void()> onChange)
{
    connect(this, &UpdateManager::updateCheckStateChanged, owner, [onChange = std::move(onChange)] { onChange(); });
}

void UpdateManager::observeUpdateRequired(QObject* owner, std::function<void()> onChange)
{
    connect(this, &UpdateManager::isUpdateRequiredChanged, owner, [onChange = std::move(onChange)] { onChange(); });
}

void UpdateManager::setOrchestratorStateProvider(std::function<RecordingState()> provider)
{
    m_orchestratorStateProvider = std::move(provider);
}

void UpdateManager::setUpdateDialogPresenter(std::function<void()> presenter)
{
    m_updateDialogPresenter = std::move(presenter);
}

void UpdateManager::showUpdateDialog()
{
    if (m_updateDialogPresenter) {
        m_updateDialogPresenter();
        return;
    }
    qCInfo(lcUpdateManager) << "No update dialog to show";
}

// MARK: Forced update

void UpdateManager::checkForceUpdate(const std::optional<QString>& minimumVersion)
{
    if (!minimumVersion || minimumVersion->isEmpty())
        return;
    if (m_runningVersion.isEmpty()) {
        qCWarning(lcUpdateManager) << "Unable to read CFBundleShortVersionString from Bundle.main";
        return;
    }
    const QString& minimum = *minimumVersion;
    if (compareVersions(m_runningVersion, minimum) < 0) {
        setMinimumVersion(minimum);
        if (m_isUpdateRequired)
            return;
        setIsUpdateRequired(true);
        qCInfo(lcUpdateManager).noquote()
            << QStringLiteral("Force update required: current %1 < minimum %2").arg(m_runningVersion, minimum);
        NotificationCenter::defaultCenter().post(NotificationNames::forceUpdateActivated);
        return;
    }
    if (m_isUpdateRequired) {
        qCInfo(lcUpdateManager).noquote()
            << QStringLiteral("Force update cleared: %1 >= %2").arg(m_runningVersion, minimum);
    }
    setMinimumVersion(std::nullopt);
    setIsUpdateRequired(false);
}

void UpdateManager::provideNeighbours(AuthManager::Neighbours& neighbours)
{
    QPointer<UpdateManager> self(this);
    neighbours.checkForceUpdate = [self](std::optional<QString> minimumVersion) {
        if (self)
            self->checkForceUpdate(minimumVersion);
    };
}

// MARK: Checks

void UpdateManager::checkForUpdates()
{
    if (m_updateCheckState.is(UpdateCheckState::Kind::checking))
        return;
    if (!m_updater || !m_updater->canCheckForUpdates()) {
        qCWarning(lcUpdateManager) << "Updater not ready, skipping manual check";
        return;
    }
    setIsUserInitiated(true);
    setUpdateCheckState(UpdateCheckState::checking());
    m_updater->checkForUpdatesInBackground();
    qCInfo(lcUpdateManager) << "Manual update check started";
}

void UpdateManager::checkInBackground()
{
    if (m_updater)
        m_updater->checkForUpdatesInBackground();
    qCInfo(lcUpdateManager) << "Background update check requested";
}

void UpdateManager::startUpdater()
{
    checkInBackground();
}

// MARK: Updater reports

void UpdateManager::continueOnGuiThread(std::function<void()> work)
{
    // Always a later turn, from the GUI thread too: a report never changes the state under the
    // updater's feet while it is still inside its own call.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void UpdateManager::updateFound(const UpdateItem& item)
{
    const QString version = item.displayVersion;
    continueOnGuiThread([this, version] {
        qCInfo(lcUpdateManager).noquote() << QStringLiteral("Update found: %1").arg(version);
        setUpdateCheckState(UpdateCheckState::available(version));
    });
}

void UpdateManager::updateDownloaded(const UpdateItem& item)
{
    const QString version = item.displayVersion;
    continueOnGuiThread([this, version] {
        qCInfo(lcUpdateManager).noquote() << QStringLiteral("Update downloaded: %1").arg(version);
        setUpdateCheckState(UpdateCheckState::downloaded(version));
    });
}

void UpdateManager::updateDownloadFailed(const UpdateItem&, const VantuError& error)
{
    const QString description = error.description();
    continueOnGuiThread([this, description] {
        qCWarning(lcUpdateManager).noquote() << QStringLiteral("Update download failed: %1").arg(description);
        if (m_isUserInitiated) {
            setUpdateCheckState(UpdateCheckState::error(description));
            scheduleAutoDismiss();
        } else {
            setUpdateCheckState(UpdateCheckState::idle());
        }
    });
}

void UpdateManager::noUpdateFound(const VantuError&)
{
    continueOnGuiThread([this] {
        qCInfo(lcUpdateManager) << "No update available";
        if (m_isUserInitiated) {
            setUpdateCheckState(UpdateCheckState::upToDate());
            scheduleAutoDismiss();
        } else {
            setUpdateCheckState(UpdateCheckState::idle());
        }
    });
}

bool UpdateManager::updateReadyToInstallOnQuit(const UpdateItem& item, InstallHandler installNow)
{
    const QString version = item.displayVersion;
    auto handle = [this, version, installNow = std::move(installNow)] { handleReadyToInstall(version, installNow); };
    if (QThread::currentThread() == thread())
        handle();
    else
        QMetaObject::invokeMethod(this, handle, Qt::BlockingQueuedConnection);
    return true;
}

void UpdateManager::updateCycleAborted(const VantuError& error)
{
    const QString description = error.description();
    continueOnGuiThread([this, description] {
        qCWarning(lcUpdateManager).noquote() << QStringLiteral("Update cycle aborted: %1").arg(description);
        if (m_isUserInitiated && m_updateCheckState.is(UpdateCheckState::Kind::checking)) {
            setUpdateCheckState(UpdateCheckState::error(description));
            scheduleAutoDismiss();
        }
    });
}

void UpdateManager::updateCycleFinished(const std::optional<VantuError>&)
{
    continueOnGuiThread([this] {
        setIsUserInitiated(false);
        if (m_updateCheckState.is(UpdateCheckState::Kind::checking))
            setUpdateCheckState(UpdateCheckState::idle());
    });
}

void UpdateManager::handleReadyToInstall(const QString& version, InstallHandler installHandler)
{
    m_immediateInstallHandler = std::move(installHandler);
    setIsReadyToInstall(true);
    setUpdateCheckState(UpdateCheckState::readyToInstall(version));
    qCInfo(lcUpdateManager).noquote() << QStringLiteral("Update ready to install: %1").arg(version);
    addBreadcrumb(QStringLiteral("Update ready: ") + version);
    startIdleDetection();
    if (!m_isUserInitiated && version != m_notifiedReadyVersion) {
        m_notifiedReadyVersion = version;
        postUpdateReadyNotification(version);
    }
}

// MARK: Installation

void UpdateManager::installAndRelaunch()
{
    if (!m_immediateInstallHandler) {
        qCWarning(lcUpdateManager) << "installAndRelaunch called but no handler available";
        return;
    }
    qCInfo(lcUpdateManager) << "Installing update and relaunching";
    addBreadcrumb(QStringLiteral("installAndRelaunch"));
    // No idle tick may start a second installation while this one runs or after it failed.
    stopIdleDetection();
    SettingsKeys::updaterRelaunchInProgress.set(m_defaults, true);
    // On disk before the handler runs: a successful installation ends this process.
    m_defaults.flush();

    const std::optional<VantuError> failure = m_immediateInstallHandler();
    if (!failure)
        return;
    // Still running this version: the next launch must be an ordinary one, and an installation
    // that failed once is not retried behind the user's back.
    SettingsKeys::updaterRelaunchInProgress.remove(m_defaults);
    m_autoInstallGivenUp = true;
    qCWarning(lcUpdateManager).noquote() << QStringLiteral("Update installation failed: %1").arg(failure->description());
}

// MARK: Auto-dismiss

void UpdateManager::scheduleAutoDismiss()
{
    if (m_isDialogVisible)
        return;
    m_dismissTimer->start(autoDismissDelay);
}

void UpdateManager::autoDismiss()
{
    if (m_isDialogVisible)
        return;
    if (m_updateCheckState.is(UpdateCheckState::Kind::upToDate))
        setUpdateCheckState(UpdateCheckState::idle());
    if (m_updateCheckState.is(UpdateCheckState::Kind::error))
        setUpdateCheckState(UpdateCheckState::idle());
}

// MARK: Idle auto-install

void UpdateManager::startIdleDetection()
{
    stopIdleDetection();
    if (m_autoInstallGivenUp)
        return;
    setIdleAccumulator(0);
    m_idleTimer->start(idleTickInterval);
    qCInfo(lcUpdateManager).noquote()
        << QStringLiteral("Idle detection started (threshold: %1s)").arg(idleInstallThreshold.count());
}

void UpdateManager::stopIdleDetection()
{
    m_idleTimer->stop();
    setIdleAccumulator(0);
}

void UpdateManager::idleTimerFired()
{
    if (!m_isReadyToInstall) {
        stopIdleDetection();
        return;
    }
    const RecordingState state = m_orchestratorStateProvider ? m_orchestratorStateProvider() : RecordingState::idle();
    if (!state.is(RecordingState::Kind::idle)) {
        // Activity restarts the count rather than pausing it.
        setIdleAccumulator(0);
        return;
    }
    setIdleAccumulator(m_idleAccumulator + double(idleTickInterval.count()));
    if (m_idleAccumulator < double(idleInstallThreshold.count()))
        return;
    const auto seconds = qint64(m_idleAccumulator);
    qCInfo(lcUpdateManager).noquote() << QStringLiteral("App idle for %1s — auto-installing update").arg(seconds);
    addBreadcrumb(QStringLiteral("Auto-install after idle %1s").arg(seconds));
    installAndRelaunch();
}

// MARK: Notification and breadcrumbs

void UpdateManager::postUpdateReadyNotification(const QString& version)
{
    DesktopNotifier::Request request;
    request.identifier = updateReadyNotificationIdentifier;
    request.title = localized("更新已就緒");
    request.body = localized("v%1 已準備好，重新啟動即可完成更新。").arg(version);
    request.playsDefaultSound = true;
    m_notifier.post(request);
    qCInfo(lcUpdateManager).noquote() << QStringLiteral("Posted update-ready notification for v%1").arg(version);
}

void UpdateManager::addBreadcrumb(const QString& message)
{
    m_crashReporter.addBreadcrumb(CrashReporter::Level::info, breadcrumbCategory, message);
}

} // namespace vantu
