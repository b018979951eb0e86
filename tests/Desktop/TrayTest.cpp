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

// The shell stand-in of apps/TrayTestApp.cpp.
test::DesktopTestApp trayTestApp()
{
    return test::DesktopTestApp({}, {}, false, QStringLiteral(VANTU_TRAY_TEST_APP));
}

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
    test::DesktopTestApp app = trayTestApp();
    ASSERT_EQ(app.readyLine(), QStringLiteral("ready tray=1"));
    EXPECT_EQ(app.command(QStringLiteral("open")), QStringLiteral("1"));
    app.process().write("quit\n");
    ASSERT_TRUE(test::waitUntil([&] { return !app.isRunning(); }));
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);
}

TEST_F(TrayTest, WithoutATrayTheApplicationLivesOnWithItsWindowsClosed)
{
    test::DesktopTestApp app = trayTestApp();
    ASSERT_EQ(app.readyLine(), QStringLiteral("ready tray=0"));
    EXPECT_EQ(app.command(QStringLiteral("open")), QStringLiteral("1"));
    EXPECT_EQ(app.command(QStringLiteral("close")), QStringLiteral("0"));
    EXPECT_EQ(app.command(QStringLiteral("ping")), QStringLiteral("alive"));
    EXPECT_TRUE(app.isRunning());
    const QString errors = QString::fromUtf8(app.process().readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("QSystemTrayIcon"))) << errors.toStdString();
    // It can still be reached: a request opens a new window.
    EXPECT_EQ(app.command(QStringLiteral("open")), QStringLiteral("1"));
}

} // namespace
} // namespace vantu
