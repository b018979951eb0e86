#include "App/AppDelegate.h"

#include "Audio/AudioDeviceManager.h"
#include "Audio/SoundEffectPlayer.h"
#include "Dictation/PermissionManager.h"
#include "Dictation/RemoteDictionaryManager.h"
#include "Dictation/UpdateGate.h"
#include "Features/Modes/InstalledApp.h"
#include "Foundation/AppInfo.h"
#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/KeyShortcut.h"
#include "Localization/SpeechLanguage.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContext.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/CrashReporter.h"
#include "Platform/PermissionProbe.h"
#include "Platform/SystemInfo.h"
#include "Platform/UrlSchemeHandoff.h"
#include "Service/AuthManager.h"
#include "Service/DeviceFacts.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Sync/SyncManager.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace vantu {
namespace {

VANTU_LOGGING_CATEGORY(lcAppDelegate, "AppDelegate")

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

// The setting keys this application reads: the only ones an old settings file may bring along.
const QSet<QString>& knownSettingKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> names;
        for (const SettingsKeys::Description& description : SettingsKeys::all())
            names.insert(QString::fromUtf8(description.name));
        return names;
    }();
    return keys;
}

bool isSystemKey(const QString& key)
{
    return key.startsWith(QLatin1String("NS")) || key.startsWith(QLatin1String("Apple"))
        || key.startsWith(QLatin1String("com.apple"));
}

template <class T>
int countRows(ModelContext* context)
{
    if (context == nullptr)
        return 0;
    try {
        return context->fetchCount<T>();
    } catch (const std::exception& error) {
        qCWarning(lcAppDelegate) << "Counting" << T::entityDescription().name() << "failed:" << error.what();
        return 0;
    }
}

} // namespace

AppDelegate::AppDelegate(UserDefaults& defaults, ActivationPolicy& policy, UpdateGate& updates, Neighbours neighbours,
                         QString legacySettingsPath, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_policy(policy)
    , m_updates(updates)
    , m_neighbours(std::move(neighbours))
    , m_legacySettingsPath(legacySettingsPath.isEmpty() ? defaultLegacySettingsPath() : std::move(legacySettingsPath))
{
    fillAbsentNeighbours();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_applicationState = QGuiApplication::applicationState();
        connect(application, &QGuiApplication::applicationStateChanged, this, &AppDelegate::onApplicationStateChanged);
    }
}

AppDelegate::~AppDelegate() = default;

QString AppDelegate::defaultLegacySettingsPath()
{
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore relative paths.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.config");
    return home + QLatin1Char('/') + legacySuiteName + QStringLiteral("/settings.json");
}

void AppDelegate::fillAbsentNeighbours()
{
    Neighbours& n = m_neighbours;
    if (!n.restoreSession)
        n.restoreSession = [] { AuthManager::shared().restoreSession(); };
    if (!n.isAuthenticated)
        n.isAuthenticated = [] { return AuthManager::shared().isAuthenticated(); };
    if (!n.refreshProfile)
        n.refreshProfile = [] { AuthManager::shared().refreshProfile(); };
    if (!n.refreshProfileIfStale)
        n.refreshProfileIfStale = [] { AuthManager::shared().refreshProfileIfStale(); };
    if (!n.handleCallback)
        n.handleCallback = [](const QString& address) { AuthManager::shared().handleCallback(address); };
    if (!n.migrateLegacyKeychainServices)
        n.migrateLegacyKeychainServices = [this] { KeychainManager::shared().migrateLegacyServicesV3(m_defaults); };
    if (!n.fixKeychainAccess)
        n.fixKeychainAccess = [this] { KeychainManager::shared().fixACLV1(m_defaults); };
    if (!n.warmup)
        n.warmup = [] { return VantuAPIClient::shared().warmup(); };
    if (!n.reportEvent)
        n.reportEvent = [](QString eventType, QJsonObject metadata) {
            return VantuAPIClient::shared().reportEvent(std::move(eventType), std::move(metadata));
        };
    if (!n.preloadSounds)
        n.preloadSounds = [] { SoundEffectPlayer::preload(); };
    if (!n.preloadInstalledApps)
        n.preloadInstalledApps = [] { InstalledApp::preloadAll(); };
    if (!n.fetchSystemDictionary)
        n.fetchSystemDictionary = [] { return RemoteDictionaryManager::shared().fetch(); };
    if (!n.pullSync)
        n.pullSync = [] { return SyncManager::shared().pull(); };
    if (!n.showMainWindow)
        n.showMainWindow = [] { qCWarning(lcAppDelegate) << "No window manager: the main window is not opened"; };
    if (!n.modelContext)
        n.modelContext = []() -> ModelContext* { return nullptr; };
}

void AppDelegate::later(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// MARK: Launch

void AppDelegate::applicationWillFinishLaunching(UrlSchemeHandoff& handoff)
{
    qCInfo(lcAppDelegate).noquote() << QStringLiteral("willFinishLaunching — registering URL scheme handler");
    connect(&handoff, &UrlSchemeHandoff::urlReceived, this, &AppDelegate::handleURLHandoff);
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched) {
        qCWarning(lcAppDelegate) << "The launch sequence already ran";
        return;
    }
    m_launched = true;

    qCInfo(lcAppDelegate) << "Vantu launched";
    startCrashReporting();
    migrateLegacyDefaults();
    registerDefaults();
    m_neighbours.preloadSounds();
    m_neighbours.preloadInstalledApps();
    m_neighbours.migrateLegacyKeychainServices();
    m_neighbours.fixKeychainAccess();
    // The saved sign-in is final before anything below asks for it.
    m_neighbours.restoreSession();
    if (SettingsKeys::showInDock.value(m_defaults))
        m_policy.setPolicy(ActivationPolicy::Policy::regular);
    // There is no application menu bar whose standard menus would need removing.
    PermissionManager::shared();
    logPermissions();
    later([this] { runDetached(sendSettingsSnapshot(), {}, QStringLiteral("AppDelegate.sendSettingsSnapshot")); });
    m_updates.startUpdater();
    startProfileRefreshTimer();
    startDictionaryFetchTimer();
    scheduleMainWindow();
}

void AppDelegate::startCrashReporting()
{
    CrashReporter::Options options = CrashReporter::defaultOptions();
    const QString version = AppInfo::version();
    if (version.isEmpty())
        options.releaseName.reset();
    else
        options.releaseName = QStringLiteral("ai.vantu.app@") + version;
    CrashReporter::shared().start(options);
}

void AppDelegate::migrateLegacyDefaults()
{
    if (SettingsKeys::userDefaultsMigratedFromLegacy.value(m_defaults))
        return;

    if (QFile::exists(m_legacySettingsPath)) {
        // Read from a copy: the settings store sets aside a file it cannot parse, and the old
        // file is not this application's to change.
        QTemporaryDir scratch;
        const QString copy = scratch.filePath(QStringLiteral("settings.json"));
        if (scratch.isValid() && QFile::copy(m_legacySettingsPath, copy)) {
            const QVariantMap legacy = UserDefaults(copy).storedValues();
            qint64 moved = 0;
            for (auto it = legacy.constBegin(); it != legacy.constEnd(); ++it) {
                // Only settings this application reads; never the desktop's own.
                if (isSystemKey(it.key()) || !knownSettingKeys().contains(it.key()))
                    continue;
                ++moved;
                if (!m_defaults.hasStoredValue(it.key()))
                    m_defaults.set(it.key(), it.value());
            }
            qCInfo(lcAppDelegate).noquote()
                << QStringLiteral("Migrated %1 UserDefaults keys from legacy domain").arg(moved);
        } else {
            qCWarning(lcAppDelegate) << "The legacy settings could not be read; nothing is moved";
        }
    }
    SettingsKeys::userDefaultsMigratedFromLegacy.set(m_defaults, true);
}

void AppDelegate::registerDefaults()
{
    m_defaults.registerDefaults(SettingsKeys::registeredDefaults(SpeechLanguage::systemDefault().localeCode));
}

void AppDelegate::logPermissions()
{
    PermissionProbe& probe = PermissionProbe::shared();
    const bool microphone = probe.microphoneAuthorizationStatus() == AuthorizationStatus::authorized;
    const bool accessibility = probe.isAccessibilityTrusted();
    const bool screenRecording = probe.screenCaptureAllowed();
    const bool authenticated = m_neighbours.isAuthenticated();
    qCInfo(lcAppDelegate).noquote()
        << QStringLiteral("Permissions - mic: %1, accessibility: %2, screenRecording: %3, auth: %4")
               .arg(QLatin1String(boolText(microphone)), QLatin1String(boolText(accessibility)),
                    QLatin1String(boolText(screenRecording)), QLatin1String(boolText(authenticated)));
}

void AppDelegate::startProfileRefreshTimer()
{
    delete m_profileRefreshTimer;
    Timer* timer = Clock::shared().createTimer(this);
    connect(timer, &Timer::timeout, this, [this] {
        m_neighbours.refreshProfile();
        m_updates.checkInBackground();
    });
    timer->start(profileRefreshInterval);
    m_profileRefreshTimer = timer;
}

void AppDelegate::startDictionaryFetchTimer()
{
    delete m_dictionaryFetchTimer;
    Timer* timer = Clock::shared().createTimer(this);
    auto fetch = [this] {
        runDetached(m_neighbours.fetchSystemDictionary(), {}, QStringLiteral("AppDelegate.fetchSystemDictionary"));
    };
    connect(timer, &Timer::timeout, this, fetch);
    timer->start(dictionaryFetchInterval);
    m_dictionaryFetchTimer = timer;
    // The first download right after launch, then one per period.
    later(fetch);
}

void AppDelegate::scheduleMainWindow()
{
    if (SettingsKeys::updaterRelaunchInProgress.value(m_defaults)) {
        SettingsKeys::updaterRelaunchInProgress.remove(m_defaults);
        qCInfo(lcAppDelegate) << "Skipping the main window: this launch is the relaunch after an update";
        return;
    }
    Clock::shared().singleShot(mainWindowDelay, this, [this] {
        qCInfo(lcAppDelegate) << "Opening main window";
        m_neighbours.showMainWindow();
    });
}

// MARK: Activation

void AppDelegate::onApplicationStateChanged(Qt::ApplicationState state)
{
    const bool wasActive = m_applicationState == Qt::ApplicationActive;
    m_applicationState = state;
    // Only the changes into and out of the active state count: going on from inactive to hidden
    // is not a second resignation.
    if (state == Qt::ApplicationActive && !wasActive)
        applicationDidBecomeActive();
    else if (state != Qt::ApplicationActive && wasActive)
        applicationDidResignActive();
}

void AppDelegate::applicationDidBecomeActive()
{
    const QDateTime now = Clock::shared().now();
    if (!m_lastResignedAt || m_lastResignedAt->msecsTo(now) > std::chrono::milliseconds(briefInactivity).count())
        m_neighbours.refreshProfile();
    else
        m_neighbours.refreshProfileIfStale();
    runDetached(m_neighbours.warmup(), {}, QStringLiteral("AppDelegate.warmup"));
    runDetached(m_neighbours.pullSync(), {}, QStringLiteral("AppDelegate.pullSync"));
}

void AppDelegate::applicationDidResignActive()
{
    m_lastResignedAt = Clock::shared().now();
}

// MARK: Sign-in callbacks

QString AppDelegate::addressForLog(const QString& address, int limit)
{
    const QUrl url(address);
    QString shown;
    if (url.isValid() && !url.scheme().isEmpty()) {
        shown = url.toString(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemoveQuery | QUrl::RemoveFragment);
    } else {
        shown = address;
        const qsizetype cut = shown.indexOf(QRegularExpression(QStringLiteral("[?#@]")));
        if (cut >= 0)
            shown.truncate(cut);
    }
    if (limit >= 0 && shown.size() > limit)
        shown.truncate(limit);
    return shown;
}

bool AppDelegate::hasSignInScheme(const QString& address)
{
    // As written: QUrl lower-cases the scheme it parses, and a scheme that differs in case is not
    // this application's.
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (colon <= 0 || address.left(colon) != AuthManager::urlScheme())
        return false;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid();
}

void AppDelegate::handleURLHandoff(const QString& address)
{
    if (address.isEmpty())
        return;
    if (!hasSignInScheme(address))
        return;
    qCInfo(lcAppDelegate).noquote()
        << QStringLiteral("URL scheme received (AppleEvent): %1").arg(redacted(addressForLog(address, 80)));
    later([this, address] { m_neighbours.handleCallback(address); });
}

void AppDelegate::applicationOpenURLs(const QStringList& addresses)
{
    QStringList shown;
    for (const QString& address : addresses)
        shown.append(addressForLog(address, 60));
    qCInfo(lcAppDelegate).noquote() << QStringLiteral("URL scheme received (delegate): %1")
                                           .arg(redacted(QLatin1Char('[') + shown.join(QStringLiteral(", ")) + QLatin1Char(']')));
    for (const QString& address : addresses) {
        if (hasSignInScheme(address))
            later([this, address] { m_neighbours.handleCallback(address); });
    }
}

// MARK: Settings snapshot

QString AppDelegate::shortcutSummary(const UserDefaults& defaults)
{
    const std::optional<QByteArray> data = SettingsKeys::globalHotkeyShortcut.optionalValue(defaults);
    if (!data)
        return QStringLiteral("none");
    const std::optional<KeyShortcut> shortcut = KeyShortcut::fromJSON(*data);
    if (!shortcut)
        return QStringLiteral("none");
    return shortcut->displayParts().join(QString());
}

QJsonObject AppDelegate::settingsSnapshotMetadata() const
{
    const UserDefaults& d = m_defaults;
    const QString hotkey = shortcutSummary(d);
    // Asked twice, as the name and the Bluetooth flag are two separate questions of the device.
    const std::optional<QString> micName = AudioDeviceManager::deviceName(AudioDeviceManager::effectiveInputDeviceID());
    const bool isBluetooth = AudioDeviceManager::isBluetooth(AudioDeviceManager::effectiveInputDeviceID());
    ModelContext* context = m_neighbours.modelContext();
    const int dictionaryCount = countRows<DictionaryWord>(context);
    const int modeCount = countRows<DictationMode>(context);
    const QLocale locale = QLocale::system();
    const QString region =
        locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
    const QString version = AppInfo::version();

    QJsonObject metadata;
    metadata.insert(QStringLiteral("speechLanguage"),
                    SettingsKeys::speechLanguage.optionalValue(d).value_or(QStringLiteral("zh-TW")));
    metadata.insert(QStringLiteral("enableSoundEffects"), SettingsKeys::enableSoundEffects.value(d));
    metadata.insert(QStringLiteral("soundEffectVolume"), d.doubleForKey(SettingsKeys::soundEffectVolume.key()));
    metadata.insert(QStringLiteral("systemVolumeMode"),
                    SettingsKeys::systemVolumeMode.optionalValue(d).value_or(QStringLiteral("low")));
    metadata.insert(QStringLiteral("showIndicatorMicLabel"), SettingsKeys::showIndicatorMicLabel.value(d));
    metadata.insert(QStringLiteral("showIndicatorModeLabel"), SettingsKeys::showIndicatorModeLabel.value(d));
    metadata.insert(QStringLiteral("screenContextEnabled"), SettingsKeys::screenContextEnabled.value(d));
    metadata.insert(QStringLiteral("appearanceMode"),
                    SettingsKeys::appearanceMode.optionalValue(d).value_or(QStringLiteral("system")));
    metadata.insert(QStringLiteral("showInDock"), SettingsKeys::showInDock.value(d));
    metadata.insert(QStringLiteral("hotkey"), hotkey);
    metadata.insert(QStringLiteral("machineModel"), DeviceFacts::hardwareModel());
    metadata.insert(QStringLiteral("chip"), SystemInfo::cpuBrand().value_or(QStringLiteral("unknown")));
    metadata.insert(QStringLiteral("memoryGB"), DeviceFacts::physicalMemoryGB());
    metadata.insert(QStringLiteral("defaultMic"),
                    micName && !micName->isEmpty() ? *micName : QStringLiteral("Unknown"));
    metadata.insert(QStringLiteral("isBluetooth"), isBluetooth);
    metadata.insert(QStringLiteral("systemLocale"), locale.name());
    metadata.insert(QStringLiteral("regionCode"), region.isEmpty() ? QStringLiteral("unknown") : region);
    metadata.insert(QStringLiteral("dictionaryCount"), dictionaryCount);
    metadata.insert(QStringLiteral("modeCount"), modeCount);
    metadata.insert(QStringLiteral("appVersion"), version.isEmpty() ? QStringLiteral("unknown") : version);
    metadata.insert(QStringLiteral("osVersion"), QSysInfo::prettyProductName() + QStringLiteral(" (kernel ")
                                                     + QSysInfo::kernelVersion() + QLatin1Char(')'));
    return metadata;
}

QCoro::Task<void> AppDelegate::sendSettingsSnapshot()
{
    if (!m_neighbours.isAuthenticated())
        co_return;
    // The event report logs its own failures; a failure here ends in the detached task's log.
    auto report = m_neighbours.reportEvent;
    co_await report(settingsSnapshotEvent, settingsSnapshotMetadata());
}

} // namespace vantu
