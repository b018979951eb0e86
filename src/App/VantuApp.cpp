#include "App/VantuApp.h"

#include "App/AppDelegate.h"
#include "App/MainContentView.h"
#include "App/MainWindowManager.h"
#include "App/MenuBarView.h"
#include "App/MenuBarViewModel.h"
#include "App/SignInConfirmation.h"
#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/SystemVolume.h"
#include "Dictation/MicrophoneRecorder.h"
#include "Dictation/RecordingOrchestrator.h"
#include "Features/Onboarding/OnboardingView.h"
#include "Foundation/InstallLayout.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/HotkeyManager.h"
#include "Indicator/RecordingIndicatorPanel.h"
#include "Models/DictionaryCategoryMigration.h"
#include "Models/ModelContainer.h"
#include "Models/RetentionManager.h"
#include "Models/StoreStartup.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/DesktopColorScheme.h"
#include "Platform/InstanceLock.h"
#include "Platform/LoginItem.h"
#include "Platform/Pasteboard.h"
#include "Platform/UrlSchemeHandoff.h"
#include "Platform/UrlSchemeRegistration.h"
#include "Service/AppSettingsSnapshot.h"
#include "Service/AuthManager.h"
#include "Service/DeviceFacts.h"
#include "Service/VantuAPIClient.h"
#include "Sync/SyncManager.h"
#include "Updates/FeedUpdater.h"
#include "Updates/ForceUpdateOverlayView.h"
#include "Updates/UpdateManager.h"
#include "Updates/UpdateWindowManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

VANTU_LOGGING_CATEGORY(lcApplication, "VantuApp")

namespace vantu {

namespace {

// The address as it may be logged: scheme, host and path, at most 80 characters.
QString loggableAddress(const QString& address)
{
    return AppDelegate::addressForLog(address, 80);
}

// The scheme exactly as written before the first ":", or empty.
QString writtenScheme(const QString& address)
{
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    return colon > 0 ? address.left(colon) : QString();
}

} // namespace

VantuApp::VantuApp(QObject* parent)
    : VantuApp(nullptr, parent)
{
}

VantuApp::VantuApp(std::unique_ptr<InstanceLock> instanceLock, QObject* parent)
    : QObject(parent), m_defaults(UserDefaults::standard()), m_instanceLock(std::move(instanceLock))
{
    if (!m_instanceLock) {
        m_instanceLock = std::make_unique<InstanceLock>();
        m_instanceLock->tryLock();
    }
    m_onlyInstance = m_instanceLock->isLocked();
    if (!m_onlyInstance)
        qCWarning(lcApplication) << "Another process is the running Vantu; this one does not listen for hand-offs";

    // The self-updater; the delegate's launch asks it for the first check. Its relaunch leaves
    // through the ordinary quit path.
    m_updater = std::make_unique<FeedUpdater>(FeedUpdater::forThisProcess([this] { quit(); }));
    UpdateManager::shared().setUpdater(m_updater.get());

    // The application delegate; its hooks reach the windows and the store once they exist.
    AppDelegate::Neighbours delegateNeighbours;
    delegateNeighbours.showMainWindow = [this] {
        if (m_windows)
            m_windows->showMainWindow();
    };
    delegateNeighbours.modelContext = [this]() -> ModelContext* {
        return m_container ? &m_container->mainContext() : nullptr;
    };
    m_delegate = std::make_unique<AppDelegate>(m_defaults, ActivationPolicy::shared(), UpdateManager::shared(),
                                               std::move(delegateNeighbours));

    // The view model with a new dictation engine and a new hotkey manager.
    RecordingOrchestrator::Collaborators collaborators;
    collaborators.panel = std::make_unique<RecordingIndicatorPanel>();
    collaborators.recorder = std::make_shared<MicrophoneRecorder>();
    auto orchestrator = std::make_unique<RecordingOrchestrator>(std::move(collaborators));
    RecordingOrchestrator::Neighbours engineNeighbours;
    engineNeighbours.hotkeyMonitor = []() -> EscapeKeyMonitor* { return GlobalHotkeyMonitor::current(); };
    engineNeighbours.updates = &UpdateManager::shared();
    engineNeighbours.showMainWindow = [this] {
        if (m_windows)
            m_windows->showMainWindow();
    };
    orchestrator->setNeighbours(std::move(engineNeighbours));
    m_viewModel = std::make_unique<MenuBarViewModel>(std::move(orchestrator), std::make_unique<HotkeyManager>(),
                                                     UpdateManager::shared());

    // The interface language is read where it is used; there is no per-application language
    // override on this desktop to remove.

    // The hand-off listener, before anything slow: a second start is answered at once, on the
    // listener's own thread.
    m_handoff = std::make_unique<UrlSchemeHandoff>(AuthManager::urlScheme());
    if (m_onlyInstance && !m_handoff->listen())
        qCWarning(lcApplication) << "Not listening for hand-offs: a second start cannot reach this one";
    connect(m_handoff.get(), &UrlSchemeHandoff::showRequested, this, [this] {
        qCInfo(lcApplication) << "Another start of Vantu asked for the main window";
        m_windows->showMainWindow();
    });

    // The store, or the end of the process.
    openStore();
    ModelContext& context = m_container->mainContext();
    connect(m_container.get(), &ModelContainer::storeDamaged, this, &VantuApp::handleDamagedStore);

    composeServices();

    // The engine gets the store, the shortcut starts.
    m_viewModel->configure(&context);
    // The windows over the store.
    makeWindows();
    // Sync works on the same context.
    SyncManager::shared().setModelContext(&context);

    if (m_container->isReadOnly()) {
        qCWarning(lcApplication) << "The store is open read-only: the category migration and the history clean-up are skipped";
    } else {
        // The one-time move of the dictionary categories.
        DictionaryCategoryMigration::runIfNeeded(context, m_defaults);
        // History older than the retention period (90 days when the setting is 0 or less).
        RetentionManager::cleanup(context, StoreStartup::retentionDays(m_defaults));
    }

    // The listeners.
    AudioDeviceManager::startListening();
    DeviceFacts::startObservingMicChanges();
    AppSettingsSnapshot::startObserving();

    // The always-on microphone, once onboarding is done.
    if (SettingsKeys::onboardingCompleted.value(m_defaults) && SettingsKeys::alwaysListening.value(m_defaults))
        AudioStreamHub::shared().ensureRunning();

    // A volume lowering left behind by a run that ended during a recording; never one that a
    // running instance still holds.
    if (m_onlyInstance) {
        SystemVolume::restoreLeftoverLowering();
        // Copies of earlier versions and unfinished unpackings; never one that runs.
        FeedUpdater::removeLeftovers(InstallLayout::forThisProcess());
        // `current`'s executable when this is an installed copy: the entry survives updates.
        const QString executable = InstallLayout::stableExecutablePath();
        QFile icon(QStringLiteral(":/symbols/artwork/AppIcon.svg"));
        const QByteArray iconSvg = icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
        const UrlSchemeRegistration::Result registration =
            UrlSchemeRegistration::ensureRegistered(AuthManager::urlScheme(), executable, iconSvg);
        if (!registration.error.isEmpty())
            qCWarning(lcApplication).noquote() << QStringLiteral("URL scheme not registered: %1").arg(registration.error);
    }

    // The tray menu, and a quit by any route ends the dictation first.
    m_menuBar = std::make_unique<MenuBarView>(MenuBarView::StateSource::of(m_viewModel->orchestrator()),
                                              UpdateManager::shared(), *m_windows, [this] { quit(); });
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &VantuApp::prepareForQuit);
}

VantuApp::~VantuApp()
{
    prepareForQuit();
    // The tray and the windows go before the engine whose state they show.
    m_menuBar.reset();
    m_windows.reset();
    // A main window replaced by a new one is deleted later, and after the event loop has ended that
    // never comes: its views and their jobs would outlive the store. Destroying a view model stops
    // its jobs and waits for them (JobSet), so every one has ended before the store closes below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The update manager outlives the updater.
    if (UpdateManager::shared().updater() == m_updater.get())
        UpdateManager::shared().setUpdater(nullptr);
    // The process-wide services outlive the store: they keep no way to it.
    SyncManager::shared().setModelContext(nullptr);
    AuthManager::shared().setNeighbours({});
    AuthManager::shared().setUnverifiedSignInConfirmation({});
}

void VantuApp::openStore()
{
    const QString storeURL = StoreStartup::storeURL();
    StoreStartup::migrateLegacyStoreIfNeeded(storeURL);
    m_container = StoreStartup::openModelContainerOrExit(storeURL);
}

void VantuApp::handleDamagedStore()
{
    qCWarning(lcApplication) << "The store's file is damaged: it is set aside and Vantu starts again on a fresh one";
    if (!StoreStartup::reportDamagedStore(m_container->filePath()))
        return;
    // The files are moved, and SQLite refuses to write a moved store: nothing more reaches the
    // copy set aside. The next copy waits for this one to end, then opens a fresh store.
    const QStringList arguments{QStringLiteral("--after-update"), QString::number(QCoreApplication::applicationPid())};
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments))
        qCWarning(lcApplication) << "Vantu could not start again; the next start opens a fresh store";
    quit();
}

void VantuApp::composeServices()
{
    // The service's 401 ends the session before the caller hears of it.
    VantuAPIClient::shared().setSignOutHandler([] { AuthManager::shared().signOut(); });
    AuthManager::Neighbours neighbours;
    ModelContainer* container = m_container.get();
    neighbours.modelContext = [container] { return &container->mainContext(); };
    SyncManager::shared().provideNeighbours(neighbours);
    UpdateManager::shared().provideNeighbours(neighbours);
    AuthManager::shared().setNeighbours(std::move(neighbours));
    // A sign-in callback without a state is the user's to confirm.
    AuthManager::shared().setUnverifiedSignInConfirmation(
        [](const std::optional<QString>& email, std::function<void(bool)> answer) {
            SignInConfirmation::ask(email, std::move(answer));
        });
    // The update window presents the update manager's dialog.
    UpdateWindowManager::shared();
}

void VantuApp::makeWindows()
{
    ModelContext& context = m_container->mainContext();
    // At login the installed copy starts through `current`, so an update never leaves it stale.
    m_loginItem = LoginItem::createSystemLoginItem([] { return InstallLayout::stableExecutablePath(); });
    MainWindowManager::Neighbours neighbours;
    neighbours.makeMainContent = [&context, loginItem = m_loginItem.get()]() -> QWidget* {
        UpdateManager& updates = UpdateManager::shared();
        SyncManager& sync = SyncManager::shared();
        DictionaryViewModel::Neighbours syncMarks;
        syncMarks.markWordDirty = [&sync](const QString& word) { sync.markWordDirty(word); };
        syncMarks.markWordDeleted = [&sync](const QString& word) { sync.markWordDeleted(word); };
        syncMarks.markCategoryDirty = [&sync](const QString& name) { sync.markCategoryDirty(name); };
        syncMarks.markCategoryDeleted = [&sync](const QString& name) { sync.markCategoryDeleted(name); };
        MainContentView::Neighbours screens;
        screens.home = MainContentView::homeScreen(context);
        screens.history = MainContentView::historyScreen(context);
        screens.dictionary = MainContentView::dictionaryScreen(context, std::move(syncMarks));
        screens.modes = MainContentView::modesScreen(context);
        screens.modeSheetOverlay = MainContentView::modeSheetOverlay(context);
        screens.forceUpdateOverlay = ForceUpdateOverlayView::factory(updates);
        screens.account = MainContentView::accountScreen();
        screens.settings = MainContentView::settingsScreen(loginItem);
        screens.webSiteModesInUse = MainContentView::webSiteModesInUse(context);
        return new MainContentView(updates, std::move(screens));
    };
    // The first-run flow on the store's main context, its practice sending the user's vocabulary.
    neighbours.makeOnboarding = [this, &context](std::function<void()> onComplete) -> QWidget* {
        OnboardingView::Neighbours flow;
        flow.defaults = &m_defaults;
        flow.modelContext = &context;
        return new OnboardingView(std::move(onComplete), flow);
    };
    neighbours.quit = [this] { quit(); };
    m_windows = std::make_unique<MainWindowManager>(m_defaults, ActivationPolicy::shared(), DesktopColorScheme::shared(),
                                                    std::move(neighbours));
}

void VantuApp::launch(const QStringList& openedAddresses)
{
    m_delegate->applicationWillFinishLaunching(*m_handoff);
    m_delegate->applicationDidFinishLaunching();
    // The clipboard opens its X connections on first use, on this thread (25-46 ms measured): right
    // after the launch rather than inside the user's first paste.
    QTimer::singleShot(0, this, [] { Pasteboard::general().pasteChannel(); });
    // After the launch sequence, as an address opened at launch arrives after it: its keychain
    // clean-ups and the restored session must not undo the sign-in the address completes.
    for (const QString& address : openedAddresses)
        handleOpenURL(address);
}

void VantuApp::handleOpenURL(const QString& address)
{
    qCInfo(lcApplication).noquote() << QStringLiteral("onOpenURL received: %1").arg(redacted(loggableAddress(address)));
    const QString scheme = writtenScheme(address);
    if (scheme.isEmpty())
        return;
    if (scheme == AuthManager::urlScheme())
        AuthManager::shared().handleCallback(address);
}

void VantuApp::prepareForQuit()
{
    if (m_quitPrepared)
        return;
    m_quitPrepared = true;
    RecordingOrchestrator& orchestrator = m_viewModel->orchestrator();
    const RecordingState::Kind kind = orchestrator.state().kind();
    if (kind == RecordingState::Kind::recording || kind == RecordingState::Kind::processing) {
        qCInfo(lcApplication) << "Quitting during a dictation: it is cancelled first";
        orchestrator.cancel();
    }
    // The output volume is back and the microphone closed before the process leaves.
    SystemVolume::waitForPendingChanges();
    AudioStreamHub& hub = AudioStreamHub::shared();
    hub.stop();
    hub.waitForPendingWork();
    // A verified update staged meanwhile is what the next start runs.
    if (const std::optional<QString> failure = m_updater->installStagedOnQuit())
        qCWarning(lcApplication).noquote() << QStringLiteral("The staged update stays uninstalled: %1").arg(*failure);
}

void VantuApp::quit()
{
    qCInfo(lcApplication) << "Quit requested";
    prepareForQuit();
    // exit() rather than quit(): quit() first asks every window to close and gives up when one
    // refuses, and the onboarding window refuses to close.
    QCoreApplication::exit(0);
}

} // namespace vantu
