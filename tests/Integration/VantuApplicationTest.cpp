// The built `vantu` executable as a user meets it, each run in private settings, data and runtime
// folders, against the fake service, the session's keyring, the PulseAudio server and the X11
// desktop of the test services: a whole dictation from the shortcut to the text in another
// application, the second start that shows the running instance, the sign-in address handed over,
// the second start that never becomes a second instance, the update restart that takes over, the
// first run through the onboarding pages, the store that cannot be opened or that a newer version
// wrote, the start-up clean-ups, and quitting during a recording.
#include "Desktop/DesktopTestSupport.h"

#include "Audio/SynthesizedAudio.h"
#include "AudioDevices/PulseTestServer.h"
#include "FakeService/FakeService.h"
#include "FakeService/VantuServiceRoutes.h"
#include "Foundation/AppInfo.h"
#include "Foundation/UserDefaults.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Models/SqliteConnection.h"
#include "Models/StoreStartup.h"
#include "Models/VantuSchema.h"
#include "Platform/SecretStore.h"
#include "Service/KeychainManager.h"
#include "Support/XTestKeys.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

const QString transcribePath = QStringLiteral("/api/v1/transcribe");
const QString polishPath = QStringLiteral("/api/v1/polish");
const QString eventPath = QStringLiteral("/api/v1/event");
const QString profilePath = QStringLiteral("/api/v1/me");
const QByteArray signedInToken = "entryTestSecret7391";

// The top-level windows of one process as the X server sees them: the windows the window manager
// manages (the main, onboarding and message windows) and the override-redirect ones it does not
// (the recording indicator and the prompt card).
class ProcessWindows {
public:
    ProcessWindows() : m_display(XOpenDisplay(nullptr)) {}
    ~ProcessWindows()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ProcessWindows(const ProcessWindows&) = delete;
    ProcessWindows& operator=(const ProcessWindows&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    struct Window {
        unsigned long id = 0;
        QSize size;
    };

    // Managed windows of `pid` that are shown.
    QList<Window> managed(qint64 pid) const { return shown(pid, false); }
    // Override-redirect windows of `pid` that are shown.
    QList<Window> floating(qint64 pid) const { return shown(pid, true); }
    // The window the window manager made the active one (0: none).
    unsigned long active() const
    {
        XSync(m_display, False);
        const QList<::Window> found = cardinals(DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW");
        return found.isEmpty() ? 0 : found.first();
    }

private:
    QList<Window> shown(qint64 pid, bool overrideRedirect) const
    {
        QList<Window> found;
        XSync(m_display, False);
        const ::Window root = DefaultRootWindow(m_display);
        QList<::Window> candidates;
        if (overrideRedirect) {
            ::Window rootReturn = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_display, root, &rootReturn, &parent, &children, &count)) {
                for (unsigned int i = 0; i < count; ++i)
                    candidates << children[i];
                XFree(children);
            }
        } else {
            candidates = cardinals(root, "_NET_CLIENT_LIST");
        }
        for (::Window window : candidates) {
            const QList<::Window> owner = cardinals(window, "_NET_WM_PID");
            if (owner.isEmpty() || qint64(owner.first()) != pid)
                continue;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, window, &attributes))
                continue;
            if (bool(attributes.override_redirect) != overrideRedirect || attributes.map_state != IsViewable)
                continue;
            found << Window{window, QSize(attributes.width, attributes.height)};
        }
        return found;
    }

    QList<::Window> cardinals(::Window window, const char* name) const
    {
        QList<::Window> values;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(m_display, name, False);
        const int status = XGetWindowProperty(m_display, window, property, 0, 4096, False, AnyPropertyType, &type,
                                              &format, &count, &after, &data);
        if (status == Success && data && format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                values << ::Window(longs[i]);
        }
        if (data)
            XFree(data);
        return values;
    }

    Display* m_display;
};

// The first channel's raw volume of a sink.
std::optional<int> sinkVolume(const QString& sink)
{
    const QString out = PulseTestServer::pactl({QStringLiteral("get-sink-volume"), sink});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+) /")).match(out);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// How many record streams the process `pid` holds on the PulseAudio server.
int recordStreamsOf(qint64 pid)
{
    const QString out = PulseTestServer::pactl({QStringLiteral("list"), QStringLiteral("source-outputs")});
    return int(out.count(QStringLiteral("application.process.id = \"%1\"").arg(pid)));
}

// One installation of Vantu for one user: private settings, data and runtime folders, and the
// executable started in them.
class VantuInstallation {
public:
    VantuInstallation()
    {
        QDir().mkpath(runtimeFolder());
        QFile::setPermissions(runtimeFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~VantuInstallation()
    {
        for (QProcess* process : std::as_const(m_processes)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
            delete process;
        }
    }

    QString configFolder() const { return m_home.filePath(QStringLiteral("config")); }
    QString dataFolder() const { return m_home.filePath(QStringLiteral("data")); }
    QString runtimeFolder() const { return m_home.filePath(QStringLiteral("runtime")); }
    QString settingsPath() const
    {
        return configFolder() + u'/' + AppInfo::bundleIdentifier() + QStringLiteral("/settings.json");
    }
    QString storePath() const { return dataFolder() + u'/' + AppInfo::bundleIdentifier() + QStringLiteral("/vantu.store"); }

    // Writes settings as the application would have kept them.
    void setSettings(const QVariantMap& values) const
    {
        UserDefaults defaults(settingsPath());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            defaults.set(it.key(), it.value());
        defaults.flush();
    }
    QVariant setting(const QString& key) const { return UserDefaults(settingsPath()).object(key); }

    // Starts `vantu` with `arguments`; its standard error is kept in log().
    QProcess& start(const QUrl& service, const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder());
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        // The sound server stays the session's, found through the runtime folder the test has.
        if (!environment.contains(QStringLiteral("PULSE_SERVER")) && hasEnvironment("XDG_RUNTIME_DIR"))
            environment.insert(QStringLiteral("PULSE_SERVER"),
                               QStringLiteral("unix:") + qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("VANTU_API_BASE_URL"), service.toString());
        // Private values shown: a token that reached any log line would be seen.
        environment.insert(QStringLiteral("VANTU_LOG_PRIVATE"), QStringLiteral("1"));
        auto* process = new QProcess();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(process, &QProcess::readyReadStandardError, process,
                         [this, process] { m_log += process->readAllStandardError(); });
        QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                         [this, process] { m_log += process->readAllStandardOutput(); });
        process->start(QStringLiteral(VANTU_EXECUTABLE), arguments);
        m_processes << process;
        return *process;
    }

    // Everything the processes of this installation wrote so far.
    QByteArray log()
    {
        for (QProcess* process : std::as_const(m_processes)) {
            m_log += process->readAllStandardError();
            m_log += process->readAllStandardOutput();
        }
        return m_log;
    }

private:
    QTemporaryDir m_home;
    QList<QProcess*> m_processes;
    QByteArray m_log;
};

// The running `vantu` processes of an installation (found by the data folder in their
// environment), including ones the test did not start itself.
QList<qint64> vantuProcessesOf(const QString& dataFolder)
{
    QList<qint64> found;
    const QString executable = QFileInfo(QStringLiteral(VANTU_EXECUTABLE)).canonicalFilePath();
    const QByteArray marker = "XDG_DATA_HOME=" + QFile::encodeName(dataFolder);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != executable)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marker))
            found << pid;
    }
    return found;
}

// A store of this version at `path` with `count` history records, a minute apart.
void writeStore(const QString& path, int count)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ModelContainer store(vantuSchema(), path);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<DictationRecord>(QStringLiteral("raw %1").arg(i),
                                                        QStringLiteral("會議記錄 %1：下週三前完成 design review").arg(i), 1.0, 7);
        record->setTimestamp(now.addSecs(-60 * i));
        store.mainContext().insert(record);
    }
    store.mainContext().save();
}

bool finished(QProcess& process, std::chrono::milliseconds guard = 60s)
{
    return waitUntil([&] { return process.state() == QProcess::NotRunning; }, guard);
}

// The fake service, the signed-in user in the session's keyring, the microphone, the keyboard and
// a view of the X server.
class VantuApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        VANTU_REQUIRE_PULSEAUDIO();
        if (!hasEnvironment("DBUS_SESSION_BUS_ADDRESS"))
            VANTU_SKIP_WITHOUT_SERVICE("needs the keyring of scripts/test-services");
        ASSERT_TRUE(windows.isOpen());
        ASSERT_TRUE(keys.isAvailable());

        ASSERT_TRUE(service.start());
        routes.token = signedInToken;
        // No picture to fetch from the internet.
        routes.profile.remove(QStringLiteral("image"));
        routes.installOn(service);
        clearKeyring();
    }

    void TearDown() override { clearKeyring(); }

    static void clearKeyring()
    {
        KeychainManager keyring(SecretStore::system());
        for (KeychainManager::Key key : {KeychainManager::Key::jwtToken, KeychainManager::Key::userEmail,
                                         KeychainManager::Key::userName, KeychainManager::Key::userImage})
            keyring.remove(key);
    }

    static void signIn()
    {
        KeychainManager keyring(SecretStore::system());
        keyring.save(QString::fromLatin1(signedInToken), KeychainManager::Key::jwtToken);
        keyring.save(QStringLiteral("user@example.com"), KeychainManager::Key::userEmail);
    }

    // Settings of a user who finished onboarding, with no sounds and no screen reading, on an
    // installation whose one-time keychain clean-ups have run (they would drop the sign-in).
    static QVariantMap onboardedSettings()
    {
        return {{QStringLiteral("onboardingCompleted"), true},
                {QStringLiteral("KeychainMigratedV3"), true},
                {QStringLiteral("KeychainACLFixedV1"), true},
                {QStringLiteral("enableSoundEffects"), false},
                {QStringLiteral("screenContextEnabled"), false},
                {QStringLiteral("saveAudioRecording"), false}};
    }

    // A paced microphone on the sound server, chosen in the installation's settings.
    void addMicrophone(VantuInstallation& installation, QVariantMap& settings)
    {
        static int number = 0;
        const QString suffix = QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++number);
        feedSink = QStringLiteral("vantu_app_feed_") + suffix;
        microphone = QStringLiteral("vantu_app_mic_") + suffix;
        ASSERT_GE(pulse.loadPacedSource(feedSink, microphone, 48000), 0);
        settings.insert(QStringLiteral("selectedAudioDeviceUID"), microphone);
        Q_UNUSED(installation);
    }

    QList<ProcessWindows::Window> mainWindows(qint64 pid) const
    {
        QList<ProcessWindows::Window> found;
        for (const ProcessWindows::Window& window : windows.managed(pid)) {
            if (window.size.width() >= 1050)
                found << window;
        }
        return found;
    }

    // Must be destroyed last: unloads the test microphone.
    PulseTestServer pulse;
    QString feedSink;
    QString microphone;
    FakeService service;
    VantuServiceRoutes routes;
    ProcessWindows windows;
    XTestKeys keys;
};

} // namespace

// The shortcut, speech in a noisy room, the shortcut again: the polished text lands in the other
// application, the indicator comes and goes, the history keeps the dictation, and the settings
// snapshot went to the service without the token ever reaching a log line.
TEST_F(VantuApplicationTest, DictatesFromTheShortcutIntoTheFocusedApplication)
{
    VantuInstallation installation;
    QVariantMap settings = onboardedSettings();
    settings.insert(QStringLiteral("systemVolumeMode"), QStringLiteral("off"));
    ASSERT_NO_FATAL_FAILURE(addMicrophone(installation, settings));
    installation.setSettings(settings);
    signIn();
    const QString transcript = QStringLiteral("hello world this is a dictation test");
    const QString polished = QStringLiteral("Hello world, this is a dictation test.");
    // Every answer the same: the launch's warm-up calls these endpoints too.
    service.route("POST", transcribePath,
                  FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", transcript}, {"likelyNoSpeech", false}})));
    service.route("POST", polishPath, FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", polished}})));

    QProcess& vantu = installation.start(service.baseUrl());
    ASSERT_TRUE(vantu.waitForStarted());
    // The launch opens the main window; then the user turns to the application to dictate into.
    ASSERT_TRUE(waitUntil([&] { return !mainWindows(vantu.processId()).isEmpty(); }, 60s)) << installation.log().constData();
    const QString targetID = QStringLiteral("org.vantu.EntryTarget");
    DesktopTestApp target(QStringList{}, writeDesktopEntry(targetID, QStringLiteral("Entry Target")));
    ASSERT_TRUE(target.isRunning());
    target.command(QStringLiteral("focus edit"));
    ASSERT_TRUE(target.waitUntilActive());
    ASSERT_TRUE(waitUntil([&] {
        return !service.requests("POST", eventPath).isEmpty();
    }, 60s)) << "no settings snapshot reached the service";
    const RecordedRequest snapshot = service.requests("POST", eventPath).first();
    EXPECT_TRUE(snapshot.body.contains("app_settings_snapshot")) << snapshot.body.constData();
    EXPECT_EQ(snapshot.header("Authorization"), "Bearer " + signedInToken);
    EXPECT_TRUE(windows.floating(vantu.processId()).isEmpty()) << "the indicator shows before the shortcut";

    // The shortcut (right Ctrl alone): the indicator appears and the microphone opens.
    ASSERT_TRUE(keys.tap({"RCTL"}));
    ASSERT_TRUE(waitUntil([&] { return !windows.floating(vantu.processId()).isEmpty(); }, 30s))
        << "the indicator did not appear\n" << installation.log().constData();
    ASSERT_TRUE(waitUntil([&] { return recordStreamsOf(vantu.processId()) > 0; }, 30s)) << "the microphone did not open";

    // The phrase 15 dB above the room's noise, which runs half a second before it and a second after.
    const std::vector<float> words = speechSamples(transcript);
    ASSERT_GT(words.size(), 48000u) << "espeak-ng or sox failed";
    const std::vector<float> clean = concatenated({silence(24000), words, silence(48000)});
    const std::vector<float> speech = mixedAtSnr(clean, pinkNoise(clean.size()), 15.0);
    QTemporaryDir scratch;
    QObject players;
    qputenv("PULSE_MEMPOOL_DISABLE", "1");
    QProcess* player = PulseTestServer::play(feedSink, 48000, speech, scratch, &players);
    qunsetenv("PULSE_MEMPOOL_DISABLE");
    ASSERT_TRUE(player);
    ASSERT_TRUE(waitUntil([&] { return player->state() == QProcess::NotRunning; }, 60s));
    ASSERT_EQ(player->exitCode(), 0);

    // The shortcut again: the text arrives and the indicator goes.
    ASSERT_TRUE(keys.tap({"RCTL"}));
    EXPECT_TRUE(waitUntil([&] {
        return QString::fromUtf8(QByteArray::fromBase64(target.command(QStringLiteral("text")).toLatin1())) == polished;
    }, 90s)) << installation.log().constData();
    EXPECT_TRUE(waitUntil([&] { return windows.floating(vantu.processId()).isEmpty(); }, 30s)) << "the indicator stayed";
    // One upload of the recording (besides the warm-up's light request).
    QList<RecordedRequest> uploads = service.requests("POST", transcribePath);
    uploads.removeIf([](const RecordedRequest& request) { return !request.body.contains("OggS"); });
    EXPECT_EQ(uploads.size(), 1);

    // Quit by signal; the store then holds the one dictation.
    vantu.terminate();
    ASSERT_TRUE(finished(vantu));
    EXPECT_EQ(vantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vantu.exitCode(), 0);
    ModelContainer store(vantuSchema(), installation.storePath(), ModelContainer::Access::readOnly);
    const auto records = store.mainContext().fetch<DictationRecord>();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first()->polishedText(), polished);
    EXPECT_EQ(records.first()->rawTranscript(), transcript);
    EXPECT_TRUE(records.first()->sourceApp().has_value());

    const QByteArray log = installation.log();
    EXPECT_FALSE(log.contains(signedInToken)) << "the token reached the log";
}

// A second start hands over and leaves: without an address it shows the running instance's main
// window; with the sign-in callback, the running instance signs in once and shows nothing new.
TEST_F(VantuApplicationTest, ASecondStartShowsTheRunningInstanceOrHandsItTheSignIn)
{
    VantuInstallation installation;
    QVariantMap settings = onboardedSettings();
    // A launch right after an update opens no window of its own.
    settings.insert(QStringLiteral("updaterRelaunchInProgress"), true);
    // A sign-in the user started in the browser, not answered yet.
    const QString state = QStringLiteral("entry-state-1");
    settings.insert(QStringLiteral("AuthManager.pendingSignInState"), state);
    settings.insert(QStringLiteral("AuthManager.pendingSignInAt"), double(QDateTime::currentSecsSinceEpoch()));
    installation.setSettings(settings);

    QProcess& first = installation.start(service.baseUrl());
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return installation.log().contains("Skipping the main window"); }, 60s))
        << installation.log().constData();
    EXPECT_TRUE(mainWindows(first.processId()).isEmpty());

    QProcess& second = installation.start(service.baseUrl());
    ASSERT_TRUE(finished(second));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return !mainWindows(first.processId()).isEmpty(); }, 30s))
        << "the running instance did not show its main window\n" << installation.log().constData();
    EXPECT_TRUE(mainWindows(second.processId()).isEmpty());

    // The browser answers the sign-in with its callback.
    const QString callback = QStringLiteral("vantu://auth/callback?token=%1&email=user%40example.com&state=%2")
                                 .arg(QString::fromLatin1(signedInToken), state);
    QProcess& third = installation.start(service.baseUrl(), {callback});
    ASSERT_TRUE(finished(third));
    EXPECT_EQ(third.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] {
        const SecretStore::ReadResult stored = SecretStore::system().read(
            KeychainManager::serviceName(), KeychainManager::account(KeychainManager::Key::jwtToken));
        return stored.secret == std::optional<QByteArray>(signedInToken);
    }, 60s)) << "the running instance did not sign in\n" << installation.log().constData();
    ASSERT_TRUE(waitUntil([&] { return installation.log().contains("onOpenURL") || installation.log().contains("URL scheme received"); }));
    EXPECT_EQ(installation.log().count("URL scheme received (AppleEvent)"), 1) << installation.log().constData();
    EXPECT_EQ(mainWindows(first.processId()).size(), 1);

    first.terminate();
    ASSERT_TRUE(finished(first));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(installation.log().contains(signedInToken)) << "the token reached the log";
}

// The first run, walked from the keyboard: the onboarding window opens on its welcome page with
// no main window; the sign-in page waits for the sign-in that a second start hands over (as the
// browser does); the shortcut page finds Accessibility on this desktop; the last page's button
// closes the onboarding window, opens the main window and forgets the page reached; from then on
// the shortcut starts a dictation.
TEST_F(VantuApplicationTest, TheFirstRunWalksTheOnboardingPagesAndThenTheMainWindow)
{
    VantuInstallation installation;
    // A sign-in started in the browser and not answered yet; a microphone for the dictation after.
    const QString state = QStringLiteral("first-run-state-1");
    QVariantMap settings{{QStringLiteral("AuthManager.pendingSignInState"), state},
                         {QStringLiteral("AuthManager.pendingSignInAt"), double(QDateTime::currentSecsSinceEpoch())},
                         {QStringLiteral("enableSoundEffects"), false},
                         {QStringLiteral("screenContextEnabled"), false},
                         {QStringLiteral("systemVolumeMode"), QStringLiteral("off")}};
    ASSERT_NO_FATAL_FAILURE(addMicrophone(installation, settings));
    installation.setSettings(settings);
    QProcess& vantu = installation.start(service.baseUrl());
    ASSERT_TRUE(vantu.waitForStarted());
    QList<ProcessWindows::Window> shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = windows.managed(vantu.processId());
        return !shown.isEmpty();
    }, 60s)) << installation.log().constData();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().size, QSize(720, 520)) << "not the onboarding window";

    const auto reaches = [&](int step) {
        return waitUntil([&] { return installation.setting(QStringLiteral("onboardingCurrentStep")) == QVariant(step); }, 30s);
    };
    // The wide button has the focus: once the window is active, Space moves on from the welcome page.
    EXPECT_FALSE(installation.setting(QStringLiteral("onboardingCurrentStep")).isValid());
    ASSERT_TRUE(waitUntil([&] { return windows.active() == shown.first().id; }, 30s)) << "the onboarding window is not active";
    ASSERT_TRUE(keys.tap({"SPCE"}));
    ASSERT_TRUE(reaches(1)) << "not on the sign-in page\n" << installation.log().constData();

    // The browser answers the sign-in; the running instance takes it and the page lets the user on.
    const QString callback = QStringLiteral("vantu://auth/callback?token=%1&email=user%40example.com&state=%2")
                                 .arg(QString::fromLatin1(signedInToken), state);
    QProcess& browser = installation.start(service.baseUrl(), {callback});
    ASSERT_TRUE(finished(browser));
    ASSERT_TRUE(waitUntil([&] { return installation.log().contains("Sign-in succeeded"); }, 60s))
        << "the running instance did not sign in\n" << installation.log().constData();
    ASSERT_TRUE(keys.tap({"SPCE"}));
    ASSERT_TRUE(reaches(2)) << "the sign-in page did not let the user on\n" << installation.log().constData();

    // The shortcut during onboarding starts no dictation (a recording it started would still show
    // its indicator and hold the microphone at the end). This desktop grants Accessibility: the
    // shortcut page lets the user on, and so do the rest.
    ASSERT_TRUE(keys.tap({"RCTL"}));
    ASSERT_TRUE(keys.tap({"SPCE"}));
    ASSERT_TRUE(reaches(3)) << installation.log().constData();
    ASSERT_TRUE(keys.tap({"SPCE"}));
    ASSERT_TRUE(reaches(4)) << installation.log().constData();
    EXPECT_TRUE(mainWindows(vantu.processId()).isEmpty());

    // "開始使用 Vantu": the onboarding window gives way to the main window.
    ASSERT_TRUE(keys.tap({"SPCE"}));
    ASSERT_TRUE(waitUntil([&] { return !mainWindows(vantu.processId()).isEmpty(); }, 30s))
        << installation.log().constData();
    EXPECT_TRUE(waitUntil([&] { return windows.managed(vantu.processId()).size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return installation.setting(QStringLiteral("onboardingCompleted")) == QVariant(true); }));
    EXPECT_FALSE(installation.setting(QStringLiteral("onboardingCurrentStep")).isValid());

    // The shortcut now starts a normal dictation: its indicator shows (the practice's own panel,
    // readied off screen, went with the onboarding window).
    ASSERT_TRUE(waitUntil([&] { return windows.floating(vantu.processId()).isEmpty(); }, 30s))
        << "a floating window stayed after onboarding";
    EXPECT_EQ(recordStreamsOf(vantu.processId()), 0);
    ASSERT_TRUE(keys.tap({"RCTL"}));
    EXPECT_TRUE(waitUntil([&] { return !windows.floating(vantu.processId()).isEmpty(); }, 30s))
        << "the indicator did not appear\n" << installation.log().constData();

    vantu.terminate();
    ASSERT_TRUE(finished(vantu));
    EXPECT_EQ(vantu.exitCode(), 0);
    EXPECT_FALSE(installation.log().contains(signedInToken)) << "the token reached the log";
}

// A store that cannot be opened ends the start with the store's message, on standard error and in
// a message box, which the user closes.
TEST_F(VantuApplicationTest, AStoreThatCannotBeOpenedEndsTheStartWithItsMessage)
{
    VantuInstallation installation;
    installation.setSettings(onboardedSettings());
    // A folder where the store file belongs: it cannot be opened at all.
    ASSERT_TRUE(QDir().mkpath(installation.storePath()));
    ASSERT_TRUE(QDir().mkpath(installation.storePath() + QStringLiteral("/inside")));

    QProcess& vantu = installation.start(service.baseUrl());
    ASSERT_TRUE(vantu.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !windows.managed(vantu.processId()).isEmpty(); }, 60s))
        << "no message box\n" << installation.log().constData();
    EXPECT_TRUE(installation.log().contains("Failed to create ModelContainer: ")) << installation.log().constData();
    ASSERT_TRUE(keys.tap({"RTRN"}));
    ASSERT_TRUE(finished(vantu, 30s)) << "the message box did not end the start";
    EXPECT_EQ(vantu.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(vantu.exitCode(), 0);
}

// The start-up steps that depend on settings: the history clean-up with 90 days where the setting
// is 0, and the always-on microphone only once onboarding is done.
TEST_F(VantuApplicationTest, StartUpCleansOldHistoryAndOpensTheMicrophoneOnlyAfterOnboarding)
{
    struct Case {
        const char* name;
        bool onboardingCompleted;
        bool alwaysListening;
        bool streamOpens;
    };
    for (const Case& c : {Case{"onboarded, always listening", true, true, true},
                          Case{"onboarding not done, always listening", false, true, false},
                          Case{"onboarded, not always listening", true, false, false}}) {
        SCOPED_TRACE(c.name);
        VantuInstallation installation;
        QVariantMap settings = onboardedSettings();
        settings.insert(QStringLiteral("onboardingCompleted"), c.onboardingCompleted);
        settings.insert(QStringLiteral("alwaysListening"), c.alwaysListening);
        settings.insert(QStringLiteral("retentionDays"), 0);
        ASSERT_NO_FATAL_FAILURE(addMicrophone(installation, settings));
        installation.setSettings(settings);
        {
            QDir().mkpath(QFileInfo(installation.storePath()).absolutePath());
            ModelContainer store(vantuSchema(), installation.storePath());
            const QDateTime now = QDateTime::currentDateTime();
            for (int days : {100, 89}) {
                auto record = std::make_shared<DictationRecord>(QStringLiteral("raw %1").arg(days),
                                                                QStringLiteral("kept %1").arg(days), 1.0, 7);
                record->setTimestamp(now.addDays(-days));
                store.mainContext().insert(record);
            }
            store.mainContext().save();
        }

        QProcess& vantu = installation.start(service.baseUrl());
        ASSERT_TRUE(vantu.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return installation.log().contains("Vantu launched"); }, 60s))
            << installation.log().constData();
        if (c.streamOpens) {
            EXPECT_TRUE(waitUntil([&] { return recordStreamsOf(vantu.processId()) > 0; }, 30s));
        } else {
            // Settled: the launch has shown its window by now, and no stream came with it.
            EXPECT_TRUE(waitUntil([&] { return !windows.managed(vantu.processId()).isEmpty(); }, 60s));
            EXPECT_EQ(recordStreamsOf(vantu.processId()), 0);
        }
        vantu.terminate();
        ASSERT_TRUE(finished(vantu));

        ModelContainer store(vantuSchema(), installation.storePath(), ModelContainer::Access::readOnly);
        QStringList kept;
        for (const auto& record : store.mainContext().fetch<DictationRecord>())
            kept << record->polishedText();
        EXPECT_EQ(kept, QStringList{QStringLiteral("kept 89")});
    }
}

// Quitting while the microphone records, from the keyboard or by a signal: the dictation ends
// first, so the output volume it lowered is back and the microphone is released, and the quit
// stays immediate.
TEST_F(VantuApplicationTest, QuittingDuringARecordingPutsTheVolumeBack)
{
    const QString sink = PulseTestServer::defaultSink();
    ASSERT_FALSE(sink.isEmpty());
    signIn();
    struct Case {
        const char* name;
        std::function<void(QProcess&)> quit;
    };
    const QList<Case> cases{
        {"SIGTERM", [](QProcess& vantu) { vantu.terminate(); }},
        {"SIGINT", [](QProcess& vantu) { ::kill(pid_t(vantu.processId()), SIGINT); }},
        {"Ctrl+Q", [this](QProcess&) { keys.tap({"LCTL", "AD01"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(PulseTestServer::pactl({QStringLiteral("set-sink-volume"), sink, QStringLiteral("52000")}).isNull());
        const std::optional<int> before = sinkVolume(sink);
        ASSERT_EQ(before, std::optional<int>(52000));

        VantuInstallation installation;
        QVariantMap settings = onboardedSettings();
        settings.insert(QStringLiteral("systemVolumeMode"), QStringLiteral("low"));
        ASSERT_NO_FATAL_FAILURE(addMicrophone(installation, settings));
        installation.setSettings(settings);
        QProcess& vantu = installation.start(service.baseUrl());
        ASSERT_TRUE(vantu.waitForStarted());
        const qint64 pid = vantu.processId();
        // The main window is in front: Ctrl+Q reaches it.
        ASSERT_TRUE(waitUntil([&] { return !mainWindows(vantu.processId()).isEmpty(); }, 60s));

        ASSERT_TRUE(keys.tap({"RCTL"}));
        ASSERT_TRUE(waitUntil([&] { return recordStreamsOf(vantu.processId()) > 0; }, 30s))
            << installation.log().constData();
        ASSERT_TRUE(waitUntil([&] { return sinkVolume(sink) != before; }, 30s)) << "the volume was not lowered";

        c.quit(vantu);
        ASSERT_TRUE(finished(vantu, 30s)) << installation.log().constData();
        EXPECT_EQ(vantu.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vantu.exitCode(), 0);
        EXPECT_EQ(sinkVolume(sink), before);
        EXPECT_TRUE(installation.log().contains("Quitting during a dictation")) << installation.log().constData();
        EXPECT_EQ(recordStreamsOf(pid), 0);
    }
}

// A second start never becomes a second instance, whatever becomes of its hand-off: an address the
// running one refuses (a tab in it, more than 4,096 characters) and a start while the running one
// is stopped each end with status 1 and one line saying why. Afterwards the first is still the
// only one: it alone started, its crash-reporting session is untouched, the shortcut reaches it,
// and the hand-off it could not answer while stopped is dropped rather than acted on late.
TEST_F(VantuApplicationTest, ASecondStartNeverBecomesASecondInstance)
{
    VantuInstallation installation;
    QVariantMap settings = onboardedSettings();
    settings.insert(QStringLiteral("systemVolumeMode"), QStringLiteral("off"));
    ASSERT_NO_FATAL_FAILURE(addMicrophone(installation, settings));
    installation.setSettings(settings);
    signIn();

    QProcess& first = installation.start(service.baseUrl());
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !mainWindows(first.processId()).isEmpty(); }, 60s)) << installation.log().constData();
    const QString sessionPath =
        installation.dataFolder() + u'/' + AppInfo::bundleIdentifier() + QStringLiteral("/crash/session.json");
    const auto sessionFile = [&] {
        QFile file(sessionPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(waitUntil([&] { return !sessionFile().isEmpty(); }, 30s)) << "no session file";
    const QByteArray session = sessionFile();

    struct Case {
        const char* name;
        QStringList arguments;
        bool firstStopped;
        QByteArray line;
    };
    const QList<Case> cases{
        {"a tab in the address", {QStringLiteral("vantu://auth/callback?token=x\ty")}, false,
         "Vantu: the running Vantu refuses this address: it contains a control character\n"},
        {"an over-long address", {QStringLiteral("vantu://auth/callback?token=") + QString(5000, u'x')}, false,
         "Vantu: the running Vantu refuses this address: it is longer than 4096 characters\n"},
        {"the running one stopped", {}, true, "Vantu: the running Vantu did not answer within 10 s; nothing was handed over\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.firstStopped) {
            ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);
        }
        QProcess& second = installation.start(service.baseUrl(), c.arguments);
        const bool ended = finished(second, 60s);
        if (c.firstStopped)
            ::kill(pid_t(first.processId()), SIGCONT);
        ASSERT_TRUE(ended) << "the second start went on running\n" << installation.log().constData();
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1);
        EXPECT_EQ(installation.log().count(c.line), 1) << installation.log().constData();
    }

    ASSERT_TRUE(waitUntil([&] { return installation.log().contains("gave up before its hand-off was answered"); }, 30s))
        << installation.log().constData();
    EXPECT_EQ(installation.log().count("Vantu launched"), 1) << installation.log().constData();
    EXPECT_FALSE(installation.log().contains("Previous session ended abnormally"));
    EXPECT_EQ(sessionFile(), session) << "another start touched the session file";
    EXPECT_EQ(mainWindows(first.processId()).size(), 1);

    ASSERT_TRUE(keys.tap({"RCTL"}));
    EXPECT_TRUE(waitUntil([&] { return recordStreamsOf(first.processId()) > 0; }, 30s))
        << "the shortcut did not reach the running instance\n" << installation.log().constData();

    first.terminate();
    ASSERT_TRUE(finished(first));
    EXPECT_EQ(first.exitCode(), 0);
}

// The copy an update starts ("--after-update <old pid>") waits for the old copy instead of handing
// over to it, and is the running Vantu once the old one has quit: a plain start then hands over
// to it and leaves.
TEST_F(VantuApplicationTest, AnUpdateRestartTakesOverFromTheOldCopy)
{
    VantuInstallation installation;
    installation.setSettings(onboardedSettings());
    QProcess& old = installation.start(service.baseUrl());
    ASSERT_TRUE(old.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !mainWindows(old.processId()).isEmpty(); }, 60s)) << installation.log().constData();

    QProcess& next = installation.start(service.baseUrl(), {QStringLiteral("--after-update"), QString::number(old.processId())});
    ASSERT_TRUE(next.waitForStarted());
    old.terminate();
    ASSERT_TRUE(finished(old));
    EXPECT_EQ(old.exitCode(), 0);
    ASSERT_TRUE(waitUntil([&] { return installation.log().count("Vantu launched") == 2; }, 60s))
        << "the new copy did not start\n" << installation.log().constData();
    EXPECT_EQ(next.state(), QProcess::Running);

    QProcess& another = installation.start(service.baseUrl());
    ASSERT_TRUE(finished(another));
    EXPECT_EQ(another.exitCode(), 0) << installation.log().constData();
    EXPECT_TRUE(waitUntil([&] { return !mainWindows(next.processId()).isEmpty(); }, 30s));
    EXPECT_EQ(installation.log().count("Vantu launched"), 2);

    next.terminate();
    ASSERT_TRUE(finished(next));
    EXPECT_EQ(next.exitCode(), 0);
}

// A store a newer Vantu wrote is never rewritten: the start says so in the failure box, which the
// user closes, and ends with status 1; the store's files are as they were.
TEST_F(VantuApplicationTest, AStoreOfANewerVersionEndsTheStartAndStaysAsItWas)
{
    VantuInstallation installation;
    installation.setSettings(onboardedSettings());
    ASSERT_NO_FATAL_FAILURE(writeStore(installation.storePath(), 1));
    {
        SqliteConnection connection(installation.storePath());
        connection.execute(QStringLiteral("UPDATE VANTU_METADATA SET ZVALUE = '7.0.0' WHERE ZKEY = 'schemaVersion'"));
    }
    // The store's contents: the main file and its log. Reading a log-mode store leaves an empty log
    // (and its shared memory) behind, which holds nothing: an empty log counts as none.
    const auto storeFiles = [&] {
        QByteArray bytes;
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(installation.storePath() + suffix);
            bytes += (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()) + '|';
        }
        return bytes;
    };
    const QByteArray before = storeFiles();

    QProcess& vantu = installation.start(service.baseUrl());
    ASSERT_TRUE(vantu.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return !windows.managed(vantu.processId()).isEmpty(); }, 60s))
        << "no message box\n" << installation.log().constData();
    EXPECT_TRUE(installation.log().contains(StoreStartup::newerStoreMessage().toUtf8())) << installation.log().constData();
    ASSERT_TRUE(keys.tap({"RTRN"}));
    ASSERT_TRUE(finished(vantu, 30s)) << "the message box did not end the start";
    EXPECT_EQ(vantu.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vantu.exitCode(), 1);
    EXPECT_EQ(storeFiles(), before) << "the newer store was changed";
    EXPECT_FALSE(installation.log().contains("Vantu launched"));
}

// A store with one page overwritten: the first statement that meets the damage sets the store, its
// log and shared memory aside as "vantu.store.damaged-<time>", the failure box says so once, and
// Vantu goes on (after starting again when it was already running) with a fresh, working store.
TEST_F(VantuApplicationTest, ADamagedStoreIsSetAsideWithOneMessageAndAFreshStoreFollows)
{
    VantuInstallation installation;
    // In the language this test reads the message in.
    QVariantMap settings = onboardedSettings();
    settings.insert(QStringLiteral("speechLanguage"), QStringLiteral("zh-TW"));
    installation.setSettings(settings);
    ASSERT_NO_FATAL_FAILURE(writeStore(installation.storePath(), 400));
    {
        QFile file(installation.storePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(2 * 4096));
        QByteArray garbage(4096, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 131 + 17) & 0xff);
        ASSERT_EQ(file.write(garbage), 4096);
    }

    QProcess& vantu = installation.start(service.baseUrl());
    ASSERT_TRUE(vantu.waitForStarted());
    const QByteArray told = "vantu.store.damaged-";
    ASSERT_TRUE(waitUntil([&] { return installation.log().contains(told); }, 60s)) << installation.log().constData();
    // The box, closed by the user.
    ASSERT_TRUE(waitUntil([&] {
        for (const ProcessWindows::Window& window : windows.managed(vantu.processId()))
            if (window.size.width() < 1050)
                return true;
        return false;
    }, 30s)) << "no message box";
    ASSERT_TRUE(keys.tap({"RTRN"}));

    // One Vantu runs on: this one, or the copy it started again.
    QList<qint64> running;
    ASSERT_TRUE(waitUntil([&] {
        running = vantuProcessesOf(installation.dataFolder());
        return running.size() == 1 && !mainWindows(running.first()).isEmpty();
    }, 60s)) << installation.log().constData();
    const auto cleanup = qScopeGuard([&] {
        for (qint64 pid : vantuProcessesOf(installation.dataFolder()))
            ::kill(pid_t(pid), SIGTERM);
    });

    const QStringList aside = QDir(QFileInfo(installation.storePath()).absolutePath())
                                  .entryList({QStringLiteral("vantu.store.damaged-*")}, QDir::Files);
    EXPECT_FALSE(aside.isEmpty());
    {
        ModelContainer store(vantuSchema(), installation.storePath(), ModelContainer::Access::readOnly);
        EXPECT_EQ(store.mainContext().fetchCount<DictationRecord>(), 0);
    }
    EXPECT_EQ(installation.log().count(StoreStartup::damagedStoreMessage(aside.value(0)).toUtf8()), 1)
        << installation.log().constData();
}
