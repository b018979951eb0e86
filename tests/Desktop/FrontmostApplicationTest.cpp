#include "DesktopTestSupport.h"
#include "Dictation/ActiveApp.h"
#include "Foundation/UserDefaults.h"

#include <QWidget>

using namespace vantu;
using namespace vantu::test;

namespace {

TEST(FrontmostApplicationTest, reportsTheActiveApplicationAndTheOneBehindOurOwnWindow)
{
    VANTU_REQUIRE_DESKTOP();
    const QString entry = writeDesktopEntry(QStringLiteral("org.vantu.DesktopTestApp"), QStringLiteral("Vantu Desktop Test"));
    DesktopTestApp app({}, entry);
    ASSERT_TRUE(app.isRunning());
    ASSERT_TRUE(app.waitUntilActive());

    const auto current = ActiveApp::current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->bundleID, QStringLiteral("org.vantu.DesktopTestApp"));
    EXPECT_EQ(current->displayName, QStringLiteral("Vantu Desktop Test"));
    EXPECT_EQ(current->browserURL, std::nullopt);

    QWidget own;
    own.setWindowTitle(QStringLiteral("our own window"));
    own.resize(900, 700);
    own.show();
    own.activateWindow();
    own.raise();
    ASSERT_TRUE(waitUntil([] {
        const auto front = Workspace::shared().frontmostApplication();
        return front && front->processID == QCoreApplication::applicationPid();
    }));
    const auto behind = ActiveApp::current();
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->bundleID, QStringLiteral("org.vantu.DesktopTestApp"));
}

// The test application's window class (Qt names it after the executable).
const QString testAppClass = QStringLiteral("vantu_desktop_test_app");

TEST(FrontmostApplicationTest, withoutALauncherRecordTheDesktopEntryOfTheWindowClassNamesTheApplication)
{
    VANTU_REQUIRE_DESKTOP();
    writeDesktopEntry(QStringLiteral("org.example.ClassMatched"), QStringLiteral("Class Matched"), testAppClass);
    DesktopTestApp app;
    ASSERT_TRUE(app.waitUntilActive());
    const auto current = ActiveApp::current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->bundleID, QStringLiteral("org.example.ClassMatched"));
    EXPECT_EQ(current->displayName, QStringLiteral("Class Matched"));
}

TEST(FrontmostApplicationTest, withoutAnyDesktopEntryTheWindowClassNamesTheApplication)
{
    VANTU_REQUIRE_DESKTOP();
    DesktopTestApp app;
    ASSERT_TRUE(app.waitUntilActive());
    const auto current = ActiveApp::current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->bundleID, testAppClass);
    EXPECT_EQ(current->displayName, testAppClass);
}

TEST(FrontmostApplicationTest, usageCountersCountPerApplication)
{
    VANTU_REQUIRE_DESKTOP();
    DesktopTestApp first({}, writeDesktopEntry(QStringLiteral("org.vantu.First"), QStringLiteral("First")));
    DesktopTestApp second({}, writeDesktopEntry(QStringLiteral("org.vantu.Second"), QStringLiteral("Second")));
    ASSERT_TRUE(second.waitUntilActive());
    ActiveApp::current()->recordScreenOCRUsage();
    ActiveApp::current()->recordScreenOCRUsage();
    first.command(QStringLiteral("focus edit"));
    ASSERT_TRUE(first.waitUntilActive());
    ActiveApp::current()->recordScreenOCRUsage();

    const QVariantMap counts = UserDefaults::standard().dictionaryForKey(QStringLiteral("screenOCRAppUsageCount")).value();
    EXPECT_EQ(counts.value(QStringLiteral("org.vantu.Second")).toLongLong(), 2);
    EXPECT_EQ(counts.value(QStringLiteral("org.vantu.First")).toLongLong(), 1);
    const QVariantMap names = UserDefaults::standard().dictionaryForKey(QStringLiteral("screenOCRAppUsageNames")).value();
    EXPECT_EQ(names.value(QStringLiteral("org.vantu.First")).toString(), QStringLiteral("First"));
}

TEST(FrontmostApplicationTest, frontmostWindowBoundsComeFromTheServer)
{
    VANTU_REQUIRE_DESKTOP();
    DesktopTestApp app({QStringLiteral("--size"), QStringLiteral("640x320")},
                       writeDesktopEntry(QStringLiteral("org.vantu.Bounds"), QStringLiteral("Bounds")));
    ASSERT_TRUE(app.waitUntilActive());
    // The window manager may name the window active before it has mapped it at its final size.
    std::optional<std::pair<quint32, QRect>> bounds;
    ASSERT_TRUE(waitUntil([&] {
        bounds = ActiveApp::frontmostWindowBounds(QStringLiteral("org.vantu.Bounds"));
        return bounds && bounds->second.size() == QSize(640, 320);
    }));
    EXPECT_EQ(bounds->first, app.window());
    EXPECT_EQ(bounds->second.size(), QSize(640, 320));
    EXPECT_FALSE(ActiveApp::frontmostWindowBounds(QStringLiteral("org.vantu.NotRunning")));
}

} // namespace
