#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace vantu {

class ActivationPolicy;
class ModelContext;
class Timer;
class UpdateGate;
class UrlSchemeHandoff;
class UserDefaults;

// What happens once per process and around activation: the launch sequence (crash reporting, the
// one-time move of settings from the old settings folder, the registered defaults, the start of the
// other subsystems' services, the settings snapshot, the updater, the two periodic timers and the
// first opening of the main window), the reaction to the application becoming active or inactive,
// and the sign-in callback addresses of the URL scheme.
//
// The entry creates it once its services are put together, calls applicationWillFinishLaunching()
// with its URL hand-off, hands it the addresses of its own command line through
// applicationOpenURLs() and then calls applicationDidFinishLaunching(). Activation follows
// QGuiApplication::applicationStateChanged. GUI thread; the timers run on Clock::shared().
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What the delegate uses of other subsystems. The entry connects them; an absent hook falls back
    // to the process-wide object named beside it. Tests replace them to watch the calls.
    struct Neighbours {
        // The sign-in state (AuthManager::shared()).
        std::function<void()> restoreSession;
        std::function<bool()> isAuthenticated;
        std::function<void()> refreshProfile;
        std::function<void()> refreshProfileIfStale;
        std::function<void(const QString& address)> handleCallback;
        // The keychain's clean-ups, each once per installation (KeychainManager::shared()).
        std::function<void()> migrateLegacyKeychainServices;
        std::function<void()> fixKeychainAccess;
        // The service client (VantuAPIClient::shared()).
        std::function<QCoro::Task<void>()> warmup;
        std::function<QCoro::Task<void>(QString eventType, QJsonObject metadata)> reportEvent;
        // SoundEffectPlayer::preload().
        std::function<void()> preloadSounds;
        // InstalledApp::preloadAll(): returns at once, the scan runs in the background.
        std::function<void()> preloadInstalledApps;
        // RemoteDictionaryManager::shared().fetch().
        std::function<QCoro::Task<void>()> fetchSystemDictionary;
        // SyncManager::shared().pull().
        std::function<QCoro::Task<void>()> pullSync;
        // The window manager's showMainWindow(); absent: no window is opened.
        std::function<void()> showMainWindow;
        // The store's main context, for the counts of the settings snapshot; absent or null: 0.
        std::function<ModelContext*()> modelContext;
    };

    static constexpr std::chrono::seconds profileRefreshInterval{300};
    static constexpr std::chrono::seconds dictionaryFetchInterval{600};
    static constexpr std::chrono::milliseconds mainWindowDelay{500};
    // An activation after at most this long inactive refreshes the profile only when it is stale.
    static constexpr std::chrono::seconds briefInactivity{30};

    // The settings folder of the application's former name; read once, never written.
    static inline const QString legacySuiteName = QStringLiteral("com.tessorvik.Vantu");
    // The usage event sent once per launch for a signed-in user.
    static inline const QString settingsSnapshotEvent = QStringLiteral("app_settings_snapshot");

    // `legacySettingsPath` empty: "$XDG_CONFIG_HOME/com.tessorvik.Vantu/settings.json".
    AppDelegate(UserDefaults& defaults, ActivationPolicy& policy, UpdateGate& updates, Neighbours neighbours = {},
                QString legacySettingsPath = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    static QString defaultLegacySettingsPath();

    // Connects the URL hand-off: each address a later process hands over goes to
    // handleURLHandoff().
    void applicationWillFinishLaunching(UrlSchemeHandoff& handoff);
    // The launch sequence, once.
    void applicationDidFinishLaunching();

    // The shortcut stored under "globalHotkeyShortcut" as its key-cap labels joined without
    // separator; "none" when none is stored or it cannot be read.
    static QString shortcutSummary(const UserDefaults& defaults);
    // The metadata of the settings snapshot, as it would be sent now.
    QJsonObject settingsSnapshotMetadata() const;
    // Sends the settings snapshot when the user is signed in; never throws.
    QCoro::Task<void> sendSettingsSnapshot();

    // When the application last stopped being active; absent until the first time.
    std::optional<QDateTime> lastResignedAt() const { return m_lastResignedAt; }

    // The form of an address that may be logged: scheme, host and path (no user, port, query or
    // fragment), cut to `limit` characters.
    static QString addressForLog(const QString& address, int limit);

public Q_SLOTS:
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    // The addresses the application was opened with (its command line), all of them, in order.
    void applicationOpenURLs(const QStringList& addresses);
    // One address handed over by a later process.
    void handleURLHandoff(const QString& address);

private:
    void startCrashReporting();
    void migrateLegacyDefaults();
    void registerDefaults();
    void logPermissions();
    void startProfileRefreshTimer();
    void startDictionaryFetchTimer();
    void scheduleMainWindow();
    void onApplicationStateChanged(Qt::ApplicationState state);
    // The address's scheme exactly as written, when it is the sign-in scheme.
    static bool hasSignInScheme(const QString& address);
    // Runs `work` on a later turn of the event loop, unless the delegate is gone by then.
    void later(std::function<void()> work);
    void fillAbsentNeighbours();

    UserDefaults& m_defaults;
    ActivationPolicy& m_policy;
    UpdateGate& m_updates;
    Neighbours m_neighbours;
    QString m_legacySettingsPath;
    std::optional<QDateTime> m_lastResignedAt;
    QPointer<Timer> m_profileRefreshTimer;
    QPointer<Timer> m_dictionaryFetchTimer;
    Qt::ApplicationState m_applicationState = Qt::ApplicationInactive;
    bool m_launched = false;
};

} // namespace vantu
