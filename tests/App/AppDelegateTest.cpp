// The application delegate on recording neighbours, the platform fakes and the test clock: the
// launch sequence and its order, the registered defaults, the move of the old settings, the two
// timers and the main window's opening, activation, the sign-in addresses and what their log lines
// show, and the settings snapshot against the fake service.
#include "App/AppDelegate.h"

#include "Dictation/UpdateGate.h"
#include "FakeService/FakeService.h"
#include "Foundation/AppInfo.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/KeyShortcut.h"
#include "Localization/SpeechLanguage.h"
#include "Models/DictationMode.h"
#include "Models/DictionaryWord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/VantuSchema.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/UrlSchemeHandoff.h"
#include "Service/VantuAPIClient.h"
#include "SignInFixture.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

// Log lines show private values in this test program, so that a test sees what a developer who
// turns them on would see: never a token, never a query.
const bool g_privateLogs = qputenv("VANTU_LOG_PRIVATE", "1");

QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_otherLogs = nullptr;

// Keeps the delegate's lines; the others go where they went before.
void captureDelegateLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QByteArray(context.category) != "ai.vantu.app.AppDelegate") {
        if (g_otherLogs)
            g_otherLogs(type, context, message);
        return;
    }
    QMutexLocker lock(&g_logMutex);
    g_log.append(message);
}

QStringList delegateLog()
{
    QMutexLocker lock(&g_logMutex);
    return g_log;
}

void clearDelegateLog()
{
    QMutexLocker lock(&g_logMutex);
    g_log.clear();
}

// An update neighbour that writes its calls into the test's list.
class RecordingUpdateGate final : public UpdateGate {
public:
    explicit RecordingUpdateGate(QStringList& calls) : m_calls(calls) {}
    bool isUpdateRequired() const override { return false; }
    void observeUpdateRequired(QObject*, std::function<void()>) override {}
    bool isReadyToInstall() const override { return false; }
    void checkInBackground() override { m_calls << QStringLiteral("checkInBackground"); }
    void installAndRelaunch() override { m_calls << QStringLiteral("installAndRelaunch"); }
    UpdateCheckState updateCheckState() const override { return UpdateCheckState::idle(); }
    void observeUpdateCheckState(QObject*, std::function<void()>) override {}
    void checkForUpdates() override { m_calls << QStringLiteral("checkForUpdates"); }
    void showUpdateDialog() override {}
    void startUpdater() override { m_calls << QStringLiteral("startUpdater"); }
    void setOrchestratorStateProvider(std::function<RecordingState()>) override {}

private:
    QStringList& m_calls;
};

// A task that ends only when the test's clock reaches an hour from now: a neighbour the delegate
// must not wait for.
QCoro::Task<void> endsInAnHour()
{
    co_await Clock::shared().delay(1h);
}

QCoro::Task<void> endsAtOnce()
{
    co_return;
}

class AppDelegateTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_TRUE(g_privateLogs);
        ASSERT_TRUE(m_dir.isValid());
        PermissionProbe::setShared(&m_permissions);
        AudioHardware::setShared(&m_audio);
        clearDelegateLog();
        m_previousHandler = qInstallMessageHandler(&captureDelegateLog);
        g_otherLogs = m_previousHandler;
    }

    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        m_delegate.reset();
        // Lets the neighbours' tasks that were left running come to their end.
        m_clock->advance(2h);
        AudioHardware::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
        SignInFixture::TearDown();
    }

    // Neighbours that record each call by name; the sign-in state answers `m_signedIn`.
    AppDelegate::Neighbours recordingNeighbours()
    {
        AppDelegate::Neighbours n;
        auto record = [this](const char* name) { return [this, name] { m_calls << QLatin1String(name); }; };
        n.restoreSession = record("restoreSession");
        n.isAuthenticated = [this] { return m_signedIn; };
        n.refreshProfile = record("refreshProfile");
        n.refreshProfileIfStale = record("refreshProfileIfStale");
        n.handleCallback = [this](const QString& address) { m_callbacks << address; };
        n.migrateLegacyKeychainServices = record("migrateLegacyKeychainServices");
        n.fixKeychainAccess = record("fixKeychainAccess");
        n.warmup = [this] {
            m_calls << QStringLiteral("warmup");
            return endsInAnHour();
        };
        n.reportEvent = [this](QString eventType, QJsonObject) {
            m_calls << QStringLiteral("reportEvent ") + eventType;
            return endsAtOnce();
        };
        n.preloadSounds = record("preloadSounds");
        n.preloadInstalledApps = record("preloadInstalledApps");
        n.fetchSystemDictionary = [this] {
            m_calls << QStringLiteral("fetchSystemDictionary");
            return endsAtOnce();
        };
        n.pullSync = [this] {
            m_calls << QStringLiteral("pullSync");
            return endsInAnHour();
        };
        n.showMainWindow = [this] { m_calls << QStringLiteral("showMainWindow"); };
        return n;
    }

    AppDelegate& makeDelegate(AppDelegate::Neighbours neighbours)
    {
        m_delegate = std::make_unique<AppDelegate>(m_defaults, m_policy, m_updates, std::move(neighbours),
                                                   legacyPath());
        return *m_delegate;
    }

    AppDelegate& launch()
    {
        AppDelegate& delegate = makeDelegate(recordingNeighbours());
        delegate.applicationDidFinishLaunching();
        return delegate;
    }

    // Runs the work left for later turns of the event loop (the clock stands still).
    void settle() { m_clock->advance(0ms); }

    QString legacyPath() const { return m_dir.filePath(QStringLiteral("legacy/settings.json")); }

    int count(const QString& call) const { return int(m_calls.count(call)); }

    QStringList m_calls;
    QStringList m_callbacks;
    bool m_signedIn = false;
    FakePermissionProbe m_permissions;
    FakeAudioHardware m_audio;
    FakeActivationPolicy m_policy;
    RecordingUpdateGate m_updates{m_calls};
    std::unique_ptr<AppDelegate> m_delegate;
    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace

// MARK: Launch

TEST_F(AppDelegateTest, LaunchCallsItsNeighboursInOrder)
{
    AppDelegate::Neighbours neighbours = recordingNeighbours();
    // What the steps before the first neighbour must have done by then.
    neighbours.preloadSounds = [this] {
        m_calls << QStringLiteral("preloadSounds");
        EXPECT_EQ(m_reporter.startCount(), 1);
        ASSERT_TRUE(m_reporter.startOptions().has_value());
        EXPECT_EQ(m_reporter.startOptions()->releaseName, QStringLiteral("ai.vantu.app@") + AppInfo::version());
        EXPECT_TRUE(SettingsKeys::userDefaultsMigratedFromLegacy.value(m_defaults));
        EXPECT_TRUE(SettingsKeys::enableSoundEffects.hasValue(m_defaults));
    };
    makeDelegate(std::move(neighbours)).applicationDidFinishLaunching();

    // The steps of the launch itself; the snapshot, the first dictionary download and the window
    // come after it has returned.
    EXPECT_EQ(m_calls, (QStringList{"preloadSounds", "preloadInstalledApps", "migrateLegacyKeychainServices",
                                    "fixKeychainAccess", "restoreSession", "startUpdater"}));
    settle();
    EXPECT_EQ(m_calls.mid(6), QStringList{"fetchSystemDictionary"});
    m_clock->advance(AppDelegate::mainWindowDelay);
    EXPECT_EQ(m_calls.mid(6), (QStringList{"fetchSystemDictionary", "showMainWindow"}));
    // A second call of the launch runs nothing again.
    m_delegate->applicationDidFinishLaunching();
    m_clock->advance(AppDelegate::mainWindowDelay);
    EXPECT_EQ(m_calls.size(), 8);
    EXPECT_EQ(m_reporter.startCount(), 1);
}

TEST_F(AppDelegateTest, TheSignedInStateIsRestoredBeforeThePermissionLogReadsIt)
{
    AppDelegate::Neighbours neighbours = recordingNeighbours();
    neighbours.restoreSession = [this] { m_signedIn = true; };
    m_permissions.setAccessibilityTrusted(false);
    m_permissions.setMicrophoneStatus(AuthorizationStatus::denied);
    makeDelegate(std::move(neighbours)).applicationDidFinishLaunching();
    EXPECT_TRUE(delegateLog().contains(
        QStringLiteral("Permissions - mic: false, accessibility: false, screenRecording: true, auth: true")))
        << delegateLog().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_permissions.requests().isEmpty()) << "the launch only looks; it asks for nothing";
}

TEST_F(AppDelegateTest, ShowInDockSwitchesToTheRegularPolicyBeforeTheWindowOpens)
{
    for (const bool showInDock : {false, true}) {
        SCOPED_TRACE(showInDock);
        m_policy.calls.clear();
        SettingsKeys::showInDock.set(m_defaults, showInDock);
        QList<ActivationPolicy::Policy> atWindow;
        AppDelegate::Neighbours neighbours = recordingNeighbours();
        neighbours.showMainWindow = [&] { atWindow = m_policy.calls; };
        makeDelegate(std::move(neighbours)).applicationDidFinishLaunching();
        m_clock->advance(AppDelegate::mainWindowDelay);
        const QList<ActivationPolicy::Policy> expected =
            showInDock ? QList{ActivationPolicy::Policy::regular} : QList<ActivationPolicy::Policy>{};
        EXPECT_EQ(atWindow, expected);
    }
}

TEST_F(AppDelegateTest, RegisteredDefaultsAnswerWithoutReachingTheSettingsFile)
{
    launch();
    ASSERT_TRUE(m_defaults.flush());

    const struct {
        QString key;
        QVariant value;
    } cases[] = {
        {QStringLiteral("saveAudioRecording"), true},
        {QStringLiteral("retentionDays"), QVariant::fromValue<qint64>(90)},
        {QStringLiteral("speechLanguage"), SpeechLanguage::systemDefault().localeCode},
        {QStringLiteral("enableSoundEffects"), true},
        {QStringLiteral("soundEffectVolume"), QVariant::fromValue<float>(0.4f)},
        {QStringLiteral("systemVolumeMode"), QStringLiteral("low")},
        {QStringLiteral("showInDock"), false},
        {QStringLiteral("screenContextEnabled"), true},
        {QStringLiteral("alwaysListening"), false},
    };
    const UserDefaults reread(m_defaults.filePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const QVariant value = m_defaults.object(c.key);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(value.typeId(), c.value.typeId());
        EXPECT_FALSE(m_defaults.hasStoredValue(c.key));
        EXPECT_FALSE(reread.object(c.key).isValid()) << "the registered value reached the file";
    }
    // Kept in single precision: read as a double it is the float's value, not 0.4.
    EXPECT_EQ(m_defaults.doubleForKey(QStringLiteral("soundEffectVolume")), 0.4000000059604645);
}

// MARK: The settings of the former name

class LegacySettingsTest : public AppDelegateTest {
protected:
    void writeLegacy(const QVariantMap& values)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(legacyPath()).path()));
        UserDefaults legacy(legacyPath());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            legacy.set(it.key(), it.value());
        ASSERT_TRUE(legacy.flush());
    }
    QByteArray legacyBytes() const
    {
        QFile file(legacyPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(LegacySettingsTest, OnlyKnownSettingsMoveAndNeverOverAValueOfTheirOwn)
{
    writeLegacy({{QStringLiteral("speechLanguage"), QStringLiteral("ja")},
                 {QStringLiteral("retentionDays"), QVariant::fromValue<qint64>(30)},
                 {QStringLiteral("NSWindow Frame MainWindow"), QStringLiteral("10 10 1050 650 0 0 1920 1080")},
                 {QStringLiteral("AppleLanguages"), QVariantList{QStringLiteral("ja")}},
                 {QStringLiteral("com.apple.trackpad.scaling"), 1.5},
                 {QStringLiteral("someoneElsesKey"), QStringLiteral("planted")}});
    const QByteArray before = legacyBytes();
    SettingsKeys::retentionDays.set(m_defaults, 7);

    launch();

    EXPECT_EQ(m_defaults.stringForKey(QStringLiteral("speechLanguage")), QStringLiteral("ja"));
    EXPECT_EQ(m_defaults.integerForKey(QStringLiteral("retentionDays")), 7);
    for (const char* key : {"NSWindow Frame MainWindow", "AppleLanguages", "com.apple.trackpad.scaling", "someoneElsesKey"})
        EXPECT_FALSE(m_defaults.hasStoredValue(QLatin1String(key))) << key;
    EXPECT_TRUE(SettingsKeys::userDefaultsMigratedFromLegacy.value(m_defaults));
    // The existing value is counted, though not copied.
    EXPECT_TRUE(delegateLog().contains(QStringLiteral("Migrated 2 UserDefaults keys from legacy domain")));
    EXPECT_EQ(legacyBytes(), before) << "the old file is never written";

    // The next launch copies nothing, even what the user removed since.
    m_defaults.remove(QStringLiteral("speechLanguage"));
    clearDelegateLog();
    launch();
    EXPECT_FALSE(m_defaults.hasStoredValue(QStringLiteral("speechLanguage")));
    EXPECT_FALSE(delegateLog().join(QLatin1Char('\n')).contains(QStringLiteral("Migrated")));
}

TEST_F(LegacySettingsTest, AMissingOrUnreadableFileStillMarksTheMoveDone)
{
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable);
        SettingsKeys::userDefaultsMigratedFromLegacy.remove(m_defaults);
        QFile::remove(legacyPath());
        if (unreadable) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(legacyPath()).path()));
            QFile file(legacyPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{ not json");
        }
        const QByteArray before = legacyBytes();
        launch();
        EXPECT_TRUE(SettingsKeys::userDefaultsMigratedFromLegacy.value(m_defaults));
        EXPECT_EQ(QFile::exists(legacyPath()), unreadable) << "an unreadable old file stays where it is";
        EXPECT_EQ(legacyBytes(), before);
        EXPECT_EQ(m_defaults.storedValues().keys(), QStringList{QStringLiteral("UserDefaultsMigratedFromLegacy")});
    }
}

// MARK: Timers and the main window

TEST_F(AppDelegateTest, TimersRunOnTheClock)
{
    launch();
    m_calls.clear();
    const struct {
        std::chrono::seconds at;
        int downloads;
        int profileRefreshes;
        int updateChecks;
    } checkpoints[] = {
        {0s, 1, 0, 0},       // the download at launch; no refresh at launch
        {299s, 1, 0, 0},
        {300s, 1, 1, 1},     // the profile, then a background update check
        {599s, 1, 1, 1},
        {600s, 2, 2, 2},
        {1200s, 3, 4, 4},
    };
    std::chrono::milliseconds now{0};
    for (const auto& c : checkpoints) {
        SCOPED_TRACE(c.at.count());
        m_clock->advance(c.at - now);
        now = c.at;
        EXPECT_EQ(count(QStringLiteral("fetchSystemDictionary")), c.downloads);
        EXPECT_EQ(count(QStringLiteral("refreshProfile")), c.profileRefreshes);
        EXPECT_EQ(count(QStringLiteral("checkInBackground")), c.updateChecks);
    }
    // The refresh comes before its update check.
    EXPECT_LT(m_calls.indexOf(QStringLiteral("refreshProfile")), m_calls.indexOf(QStringLiteral("checkInBackground")));
    EXPECT_EQ(count(QStringLiteral("showMainWindow")), 1);
}

TEST_F(AppDelegateTest, MainWindowOpensHalfASecondAfterLaunchUnlessTheLaunchIsARelaunch)
{
    launch();
    m_clock->advance(AppDelegate::mainWindowDelay - 1ms);
    EXPECT_EQ(count(QStringLiteral("showMainWindow")), 0);
    m_clock->advance(1ms);
    EXPECT_EQ(count(QStringLiteral("showMainWindow")), 1);
    EXPECT_TRUE(delegateLog().contains(QStringLiteral("Opening main window")));

    // The launch after an update's relaunch opens nothing and takes the flag back.
    m_calls.clear();
    SettingsKeys::updaterRelaunchInProgress.set(m_defaults, true);
    launch();
    m_clock->advance(10s);
    EXPECT_EQ(count(QStringLiteral("showMainWindow")), 0);
    EXPECT_FALSE(SettingsKeys::updaterRelaunchInProgress.hasValue(m_defaults));

    // The launch after that opens it again.
    launch();
    m_clock->advance(AppDelegate::mainWindowDelay);
    EXPECT_EQ(count(QStringLiteral("showMainWindow")), 1);
}

// MARK: Activation

TEST_F(AppDelegateTest, ActivationRefreshesTheProfileByHowLongTheApplicationWasInactive)
{
    const struct {
        const char* name;
        std::optional<std::chrono::milliseconds> inactiveFor; // none: never resigned
        const char* refresh;
    } cases[] = {
        {"first activation", std::nullopt, "refreshProfile"},
        {"back at once", 0ms, "refreshProfileIfStale"},
        {"back after 30 s", 30s, "refreshProfileIfStale"},
        {"back after 30.001 s", 30001ms, "refreshProfile"},
        {"back after 31 s", 31s, "refreshProfile"},
        {"back after an hour", 1h, "refreshProfile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppDelegate& delegate = makeDelegate(recordingNeighbours());
        if (c.inactiveFor) {
            delegate.applicationDidResignActive();
            m_clock->advance(*c.inactiveFor);
        }
        m_calls.clear();
        delegate.applicationDidBecomeActive();
        // The warm-up and the pull start without waiting for each other or for anything else.
        EXPECT_EQ(m_calls, (QStringList{QLatin1String(c.refresh), "warmup", "pullSync"}));
    }
}

TEST_F(AppDelegateTest, ActivationFollowsTheApplicationStateFromTheMomentItFirstResigned)
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    makeDelegate(recordingNeighbours());
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(m_calls, (QStringList{"refreshProfile", "warmup", "pullSync"}));
    const QDateTime resigned = m_clock->now();
    Q_EMIT application->applicationStateChanged(Qt::ApplicationInactive);
    // Hidden later: still the same absence, which began at the resignation.
    m_clock->advance(20s);
    Q_EMIT application->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(m_delegate->lastResignedAt(), resigned);
    m_clock->advance(11s);
    m_calls.clear();
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(m_calls, (QStringList{"refreshProfile", "warmup", "pullSync"}));
    // A repeated report of the same state is no new activation.
    Q_EMIT application->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(m_calls.size(), 3);
}

// MARK: Sign-in addresses

TEST_F(AppDelegateTest, HandedOverAddressesReachTheSignInOnlyWithTheExactScheme)
{
    const QString token = QStringLiteral("eyJhbGciOi.secret-token.sig");
    const struct {
        QString address;
        bool handed;
    } cases[] = {
        {QStringLiteral("vantu://auth/callback?token=%1&email=a%40b.c").arg(token), true},
        {QStringLiteral("VANTU://auth/callback?token=%1").arg(token), false},
        {QStringLiteral("Vantu://auth/callback?token=%1").arg(token), false},
        {QStringLiteral("https://vantu.app/auth/callback?token=%1").arg(token), false},
        {QStringLiteral("//auth/callback?token=%1").arg(token), false},
        {QStringLiteral("vantu://auth/call back?token=%1").arg(token), false}, // not a URL
        {QString(), false},
    };
    UrlSchemeHandoff handoff(QStringLiteral("vantu"));
    AppDelegate& delegate = makeDelegate(recordingNeighbours());
    delegate.applicationWillFinishLaunching(handoff);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        m_callbacks.clear();
        clearDelegateLog();
        Q_EMIT handoff.urlReceived(c.address);
        settle();
        EXPECT_EQ(m_callbacks, c.handed ? QStringList{c.address} : QStringList{});
        const QStringList log = delegateLog();
        if (c.handed) {
            EXPECT_EQ(log, QStringList{QStringLiteral("URL scheme received (AppleEvent): vantu://auth/callback")});
        } else {
            EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(AppDelegateTest, OpenedAddressesAreAllLoggedWithoutQueryAndTheMatchingOnesHandedOverInOrder)
{
    const QStringList addresses{
        QStringLiteral("vantu://auth/callback?token=first-secret&email=a%40b.c"),
        QStringLiteral("VANTU://auth/callback?token=second-secret"),
        QStringLiteral("vantu://auth/callback#token=third-secret"),
    };
    AppDelegate& delegate = makeDelegate(recordingNeighbours());
    delegate.applicationOpenURLs(addresses);
    settle();
    EXPECT_EQ(m_callbacks, (QStringList{addresses[0], addresses[2]}));
    const QStringList log = delegateLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first(), QStringLiteral("URL scheme received (delegate): [vantu://auth/callback, "
                                          "vantu://auth/callback, vantu://auth/callback]"));
    for (const QString& line : log) {
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('?'))) << line.toStdString();
    }
}

TEST_F(AppDelegateTest, LoggedAddressesKeepSchemeHostAndPathCutToTheLimit)
{
    const QString longPath = QStringLiteral("vantu://auth/") + QString(100, QLatin1Char('p'));
    const struct {
        QString address;
        int limit;
        QString shown;
    } cases[] = {
        {QStringLiteral("vantu://auth/callback?token=t"), 80, QStringLiteral("vantu://auth/callback")},
        {QStringLiteral("vantu://auth/callback#token=t"), 80, QStringLiteral("vantu://auth/callback")},
        {QStringLiteral("vantu://user:pw@auth:81/callback?token=t"), 80, QStringLiteral("vantu://auth/callback")},
        {longPath + QStringLiteral("?token=t"), 80, longPath.left(80)},
        {longPath, 60, longPath.left(60)},
        {QStringLiteral("not a url?token=t"), 80, QStringLiteral("not a url")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(AppDelegate::addressForLog(c.address, c.limit), c.shown);
    }
}

// MARK: Settings snapshot

TEST_F(AppDelegateTest, ShortcutSummaryJoinsTheStoredShortcutsKeyCaps)
{
    const KeyShortcut controlOptionSpace{49, KeyShortcut::controlFlag | KeyShortcut::optionFlag, {59, 58}};
    const KeyShortcut rightControl{62, 0, {}};
    const struct {
        const char* name;
        std::optional<QByteArray> stored;
        QString summary;
    } cases[] = {
        {"nothing stored", std::nullopt, QStringLiteral("none")},
        {"not a shortcut", QByteArray("{\"keyCode\": \"x\"}"), QStringLiteral("none")},
        {"Ctrl Alt Space", controlOptionSpace.toJSON(), controlOptionSpace.displayParts().join(QString())},
        {"a modifier alone", rightControl.toJSON(), rightControl.displayParts().join(QString())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            SettingsKeys::globalHotkeyShortcut.set(m_defaults, *c.stored);
        else
            SettingsKeys::globalHotkeyShortcut.remove(m_defaults);
        EXPECT_EQ(AppDelegate::shortcutSummary(m_defaults), c.summary);
    }
    // One cap per key: the summary is three names with nothing put between them.
    EXPECT_EQ(controlOptionSpace.displayParts().size(), 3);
}

TEST_F(AppDelegateTest, SnapshotCountsTheStoredWordsAndModesAndReadsTheInputDevice)
{
    ModelContainer container(vantuSchema(), m_dir.filePath(QStringLiteral("vantu.store")));
    ModelContext& context = container.mainContext();
    for (const char* word : {"Vantu", "QCoro"})
        context.insert(std::make_shared<DictionaryWord>(QLatin1String(word), std::nullopt, false));
    context.insert(std::make_shared<DictationMode>(QStringLiteral("Mail"), QStringLiteral("formal")));
    context.save();

    m_audio.setDevices({{7, QStringLiteral("uid-7"), QStringLiteral("Headset"), true, AudioTransport::bluetooth}});
    m_audio.setDefaultInputDeviceId(7);

    const struct {
        const char* name;
        ModelContext* context;
        int words;
        int modes;
    } cases[] = {
        {"no store yet", nullptr, 0, 0},
        {"the store's main context", &context, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppDelegate::Neighbours neighbours = recordingNeighbours();
        neighbours.modelContext = [&c] { return c.context; };
        const QJsonObject metadata = makeDelegate(std::move(neighbours)).settingsSnapshotMetadata();
        EXPECT_EQ(metadata.value(QStringLiteral("dictionaryCount")), c.words);
        EXPECT_EQ(metadata.value(QStringLiteral("modeCount")), c.modes);
        EXPECT_EQ(metadata.value(QStringLiteral("defaultMic")), QStringLiteral("Headset"));
        EXPECT_EQ(metadata.value(QStringLiteral("isBluetooth")), true);
    }
}

class SettingsSnapshotServiceTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        ASSERT_TRUE(m_service.start());
        m_service.setBearerToken(QByteArray("header.payload.signature"));
        m_client.setBaseURLProvider([this] { return m_service.baseUrl(); });
    }

    // The recording neighbours, with the real sign-in state and the service client.
    AppDelegate::Neighbours serviceNeighbours()
    {
        AppDelegate::Neighbours n = recordingNeighbours();
        n.restoreSession = [this] { m_auth.restoreSession(); };
        n.isAuthenticated = [this] { return m_auth.isAuthenticated(); };
        n.reportEvent = [this](QString eventType, QJsonObject metadata) {
            m_calls << QStringLiteral("reportEvent ") + eventType;
            return m_client.reportEvent(std::move(eventType), std::move(metadata));
        };
        return n;
    }

    QList<RecordedRequest> events() const { return m_service.requests("POST", QStringLiteral("/api/v1/event")); }

    FakeService m_service;
    VantuAPIClient m_client{m_keychain};
};

TEST_F(SettingsSnapshotServiceTest, ASignedInLaunchSendsOneSnapshotWithEveryKeyAndItsFallback)
{
    signIn(QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
    m_service.route("POST", QStringLiteral("/api/v1/event"), FakeResponse::json(200, QByteArray("{}")));
    makeDelegate(serviceNeighbours()).applicationDidFinishLaunching();
    settle();
    ASSERT_TRUE(waitUntil([this] { return !events().isEmpty(); }));
    const QJsonObject body = QJsonDocument::fromJson(events().first().body).object();
    EXPECT_EQ(body.value(QStringLiteral("eventType")), QStringLiteral("app_settings_snapshot"));
    const QJsonObject metadata = body.value(QStringLiteral("metadata")).toObject();

    const QStringList expectedKeys{"speechLanguage", "enableSoundEffects", "soundEffectVolume", "systemVolumeMode",
                                   "showIndicatorMicLabel", "showIndicatorModeLabel", "screenContextEnabled",
                                   "appearanceMode", "showInDock", "hotkey", "machineModel", "chip", "memoryGB",
                                   "defaultMic", "isBluetooth", "systemLocale", "regionCode", "dictionaryCount",
                                   "modeCount", "appVersion", "osVersion"};
    QStringList keys = metadata.keys();
    keys.sort();
    QStringList sortedExpected = expectedKeys;
    sortedExpected.sort();
    EXPECT_EQ(keys, sortedExpected);

    // With only the registered defaults, no shortcut, no store and no input device.
    const struct {
        const char* key;
        QJsonValue value;
    } values[] = {
        {"speechLanguage", SpeechLanguage::systemDefault().localeCode},
        {"enableSoundEffects", true},
        {"soundEffectVolume", 0.4000000059604645},
        {"systemVolumeMode", QStringLiteral("low")},
        {"showIndicatorMicLabel", false},
        {"showIndicatorModeLabel", true},
        {"screenContextEnabled", true},
        {"appearanceMode", QStringLiteral("system")},
        {"showInDock", false},
        {"hotkey", QStringLiteral("none")},
        {"defaultMic", QStringLiteral("Unknown")},
        {"isBluetooth", false},
        {"dictionaryCount", 0},
        {"modeCount", 0},
        {"appVersion", AppInfo::version()},
        {"systemLocale", QLocale::system().name()},
    };
    for (const auto& v : values)
        EXPECT_EQ(metadata.value(QLatin1String(v.key)), v.value) << v.key;
    for (const char* key : {"machineModel", "chip", "regionCode", "osVersion"})
        EXPECT_FALSE(metadata.value(QLatin1String(key)).toString().isEmpty()) << key;
    EXPECT_TRUE(metadata.value(QStringLiteral("memoryGB")).isDouble());
    EXPECT_TRUE(metadata.value(QStringLiteral("osVersion")).toString().contains(QStringLiteral(" (kernel ")));

    // Once per launch: the timers and an activation bring no second one.
    m_clock->advance(AppDelegate::dictionaryFetchInterval);
    m_delegate->applicationDidBecomeActive();
    settle();
    EXPECT_EQ(count(QStringLiteral("reportEvent app_settings_snapshot")), 1);
    EXPECT_EQ(events().size(), 1);
}

TEST_F(SettingsSnapshotServiceTest, ASignedOutLaunchSendsNoSnapshotEvenAfterALaterSignIn)
{
    m_service.route("POST", QStringLiteral("/api/v1/event"), FakeResponse::json(200, QByteArray("{}")));
    makeDelegate(serviceNeighbours()).applicationDidFinishLaunching();
    settle();
    signIn(QStringLiteral("Ann"), QStringLiteral("ann@example.org"));
    m_clock->advance(AppDelegate::dictionaryFetchInterval);
    m_delegate->applicationDidBecomeActive();
    settle();
    // The delegate never handed an event to the client, so none can be on its way.
    EXPECT_EQ(count(QStringLiteral("reportEvent app_settings_snapshot")), 0);
    EXPECT_TRUE(events().isEmpty());
}
