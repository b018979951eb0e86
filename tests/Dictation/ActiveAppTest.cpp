#include "CapturedLog.h"
#include "Dictation/ActiveApp.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeWorkspace.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace vantu;

namespace {

class ActiveAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        Workspace::setShared(&workspace);
        Accessibility::setShared(&accessibility);
        UserDefaults::standard().remove(QStringLiteral("screenOCRAppUsageCount"));
        UserDefaults::standard().remove(QStringLiteral("screenOCRAppUsageNames"));
    }
    void TearDown() override
    {
        Workspace::setShared(nullptr);
        Accessibility::setShared(nullptr);
    }

    const qint64 ownPID = QCoreApplication::applicationPid();
    const RunningApplication ourselves{ownPID, QStringLiteral("ai.vantu.app"), QStringLiteral("Vantu")};
    const RunningApplication editor{test::fakeProcessID(1), QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor")};
    const RunningApplication unnamed{test::fakeProcessID(2), QStringLiteral("Xclock"), QString()};
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
};

TEST_F(ActiveAppTest, reportsTheFrontmostApplicationWithItsNameOrItsIdentifier)
{
    workspace.setApplications({editor, unnamed});
    workspace.setFrontmost(editor);
    EXPECT_EQ(ActiveApp::current(), (ActiveApp{editor.bundleID, QStringLiteral("Text Editor"), std::nullopt}));

    workspace.setFrontmost(unnamed);
    EXPECT_EQ(ActiveApp::current(), (ActiveApp{QStringLiteral("Xclock"), QStringLiteral("Xclock"), std::nullopt}));
}

TEST_F(ActiveAppTest, skipsItsOwnWindowsAndReportsTheApplicationBehindThem)
{
    workspace.setApplications({ourselves, editor});
    workspace.setFrontmost(ourselves);
    workspace.setWindows(QList<WindowInfo>{
        {10, ownPID, QRect(0, 0, 300, 40)},     // the indicator
        {11, ownPID, QRect(0, 0, 800, 600)},    // the main window
        {20, 0, QRect(0, 0, 100, 100)},         // a window whose owner is unknown
        {30, editor.processID, QRect(100, 100, 640, 480)},
    });
    const auto app = ActiveApp::current();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleID, editor.bundleID);
}

TEST_F(ActiveAppTest, anApplicationWithoutIdentifierFallsBackToTheWindowList)
{
    const RunningApplication anonymous{test::fakeProcessID(3), QString(), QString()};
    workspace.setApplications({anonymous, editor});
    workspace.setFrontmost(anonymous);
    workspace.setWindows(QList<WindowInfo>{{1, anonymous.processID, QRect(0, 0, 500, 500)},
                                           {2, editor.processID, QRect(0, 0, 500, 500)}});
    ASSERT_TRUE(ActiveApp::current());
    EXPECT_EQ(ActiveApp::current()->bundleID, editor.bundleID);
}

TEST_F(ActiveAppTest, noApplicationIsLoggedAsAnError)
{
    test::CapturedLog log;
    workspace.setApplications({ourselves});
    workspace.setFrontmost(ourselves);
    workspace.setWindows(QList<WindowInfo>{{10, ownPID, QRect(0, 0, 300, 300)}});
    EXPECT_FALSE(ActiveApp::current());
    EXPECT_TRUE(log.contains(QStringLiteral("ActiveApp"), QtWarningMsg, QStringLiteral("No frontmost app detected")));

    workspace.setWindows(std::nullopt);
    EXPECT_FALSE(ActiveApp::current());
    EXPECT_TRUE(log.contains(QStringLiteral("ActiveApp"), QtWarningMsg,
                             QStringLiteral("No frontmost app detected (_NET_CLIENT_LIST_STACKING unavailable)")));
}

TEST_F(ActiveAppTest, aNonBrowserHasNoAddressEvenWhenItsTreeShowsOne)
{
    auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
    window->addChild(AccessibleRole::textField)->setValue(QStringLiteral("example.com"));
    accessibility.setFocusedWindow(editor.processID, window);
    workspace.setApplications({editor});
    workspace.setFrontmost(editor);
    EXPECT_EQ(ActiveApp::current()->browserURL, std::nullopt);
    EXPECT_EQ(accessibility.windowQueries(), 0);
}

TEST_F(ActiveAppTest, usageCountersCountPerApplicationAndKeepTheLatestName)
{
    UserDefaults& defaults = UserDefaults::standard();
    // A value of another type is replaced, as if absent.
    defaults.setString(QStringLiteral("screenOCRAppUsageNames"), QStringLiteral("garbage"));
    ActiveApp firefox{QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"), std::nullopt};
    const ActiveApp editorApp{editor.bundleID, editor.localizedName, std::nullopt};
    firefox.recordScreenOCRUsage();
    editorApp.recordScreenOCRUsage();
    firefox.displayName = QStringLiteral("Firefox");
    firefox.recordScreenOCRUsage();

    const QVariantMap counts = defaults.dictionaryForKey(QStringLiteral("screenOCRAppUsageCount")).value();
    EXPECT_EQ(counts.value(QStringLiteral("firefox-esr")).toLongLong(), 2);
    EXPECT_EQ(counts.value(editor.bundleID).toLongLong(), 1);
    const QVariantMap names = defaults.dictionaryForKey(QStringLiteral("screenOCRAppUsageNames")).value();
    EXPECT_EQ(names, (QVariantMap{{QStringLiteral("firefox-esr"), QStringLiteral("Firefox")},
                                  {editor.bundleID, QStringLiteral("Text Editor")}}));
}

TEST_F(ActiveAppTest, frontmostWindowBoundsPassesOverSmallWindowsAndOtherProcesses)
{
    const RunningApplication other{test::fakeProcessID(4), QStringLiteral("org.example.Other"), QString()};
    workspace.setApplications({editor, other});
    workspace.setWindows(QList<WindowInfo>{
        {1, other.processID, QRect(0, 0, 900, 900)},
        {2, editor.processID, QRect(0, 0, 800, 40)},
        {3, editor.processID, QRect(0, 0, 50, 400)},
        {4, editor.processID, QRect(10, 20, 600, 400)},
        {5, editor.processID, QRect(0, 0, 1000, 1000)},
    });
    const auto bounds = ActiveApp::frontmostWindowBounds(editor.bundleID);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->first, 4u);
    EXPECT_EQ(bounds->second, QRect(10, 20, 600, 400));

    EXPECT_FALSE(ActiveApp::frontmostWindowBounds(QStringLiteral("org.example.NotRunning")));
    workspace.setWindows(std::nullopt);
    EXPECT_FALSE(ActiveApp::frontmostWindowBounds(editor.bundleID));
}

} // namespace
