// The tray icon and menu on the X11 desktop, with an XEmbed tray (trayer, started and stopped by
// the test) and without one: the icon is embedded, the menu's open and quit entries work in a
// process of their own, and with no tray the application makes no icon and lives on with its
// windows closed.
#include "App/MainWindowManager.h"
#include "App/MenuBarView.h"
#include "Dictation/RecordingState.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeActivationPolicy.h"
#include "Platform/Fake/FakeDesktopColorScheme.h"
#include "Support/OrchestratorFakes.h"
#include "DesktopTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace vantu {
namespace {

// The shell stand-in of apps/TrayTestApp.cpp, spoken to line by line.
class TrayTestApp {
public:
    TrayTestApp()
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(VANTU_TRAY_TEST_APP));
        ready = awaitLine(QStringLiteral("ready"));
    }
    ~TrayTestApp()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The answer's whole line ("" when none came).
    QString command(const QString& line)
    {
        m_process.write((line + u'\n').toUtf8());
        return awaitLine(line);
    }
    void send(const QString& line) { m_process.write((line + u'\n').toUtf8()); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    QProcess& process() { return m_process; }

    QString ready;

private:
    QString awaitLine(const QString& name)
    {
        QString found;
        test::waitUntil([&] {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line == name || line.startsWith(name + u' ')) {
                    found = line;
                    return true;
                }
            }
            return m_process.state() == QProcess::NotRunning;
        });
        return found;
    }

    QProcess m_process;
};

class TrayTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        m_trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (m_trayer.isEmpty())
            VANTU_SKIP_WITHOUT_SERVICE("trayer is not installed (scripts/packages.txt)");
        ASSERT_TRUE(test::waitUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }))
            << "a tray of someone else's is running on the test display";
    }

    void TearDown() override { stopTrayer(); }

    void startTrayer()
    {
        m_tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_tray.start(m_trayer, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                QStringLiteral("--height"), QStringLiteral("24")});
        ASSERT_TRUE(m_tray.waitForStarted(10000));
        ASSERT_TRUE(test::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
            << "trayer did not take the tray selection";
    }

    // By its pid, as QProcess knows it.
    void stopTrayer()
    {
        if (m_tray.state() == QProcess::NotRunning)
            return;
        m_tray.terminate();
        if (!m_tray.waitForFinished(10000)) {
            m_tray.kill();
            m_tray.waitForFinished(5000);
        }
        test::waitUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); });
    }

    QString m_trayer;
    QProcess m_tray;
};

TEST_F(TrayTest, IconIsEmbeddedInTheTray)
{
    startTrayer();
    SettingsKeys::onboardingCompleted.set(UserDefaults::standard(), true);
    FakeActivationPolicy policy;
    FakeDesktopColorScheme scheme;
    test::FakeUpdateGate updates;
    MainWindowManager::Neighbours neighbours;
    neighbours.makeMainContent = [] { return new QLabel(QStringLiteral("main")); };
    {
        MainWindowManager windows(UserDefaults::standard(), policy, scheme, neighbours);
        MenuBarView menu({[] { return RecordingState::recording(); }, {}}, updates, windows, [] {});
        ASSERT_NE(menu.trayIcon(), nullptr);
        EXPECT_TRUE(menu.trayIcon()->isVisible());
        EXPECT_FALSE(menu.trayIcon()->icon().isNull());
        EXPECT_EQ(menu.trayIcon()->contextMenu(), menu.menu());
        EXPECT_TRUE(test::waitUntil([&] { return menu.trayIcon()->geometry().width() > 0; }))
            << "the tray embedded the icon";
        EXPECT_EQ(menu.statusAction()->text(), QStringLiteral("錄音中⋯"));
    }
    SettingsKeys::onboardingCompleted.remove(UserDefaults::standard());
}

TEST_F(TrayTest, MenuOpensTheMainWindowAndQuitEndsTheProcess)
{
    startTrayer();
    TrayTestApp app;
    ASSERT_EQ(app.ready, QStringLiteral("ready tray=1"));
    EXPECT_EQ(app.command(QStringLiteral("open")), QStringLiteral("open 1"));
    app.send(QStringLiteral("quit"));
    ASSERT_TRUE(test::waitUntil([&] { return !app.isRunning(); }));
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);
}

TEST_F(TrayTest, WithoutATrayTheApplicationLivesOnWithItsWindowsClosed)
{
    TrayTestApp app;
    ASSERT_EQ(app.ready, QStringLiteral("ready tray=0"));
    EXPECT_EQ(app.command(QStringLiteral("open")), QStringLiteral("open 1"));
    EXPECT_EQ(app.command(QStringLiteral("close")), QStringLiteral("close 0"));
    EXPECT_EQ(app.command(QStringLiteral("ping")), QStringLiteral("ping"));
    EXPECT_TRUE(app.isRunning());
    const QString errors = QString::fromUtf8(app.process().readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("QSystemTrayIcon"))) << errors.toStdString();
    // It can still be reached: a request opens a new window.
    EXPECT_EQ(app.command(QStringLiteral("open")), QStringLiteral("open 1"));
}

} // namespace
} // namespace vantu
