#include "DesktopTestSupport.h"
#include "Dictation/BrowserURLDetector.h"
#include "Dictation/TextInsertionManager.h"

using namespace vantu;
using namespace vantu::test;

namespace {

#define VANTU_REQUIRE_ACCESSIBILITY_BUS()                                                               \
    do {                                                                                                \
        VANTU_REQUIRE_DESKTOP();                                                                        \
        if (!vantu::test::hasEnvironment("AT_SPI_BUS_ADDRESS"))                                         \
            VANTU_SKIP_WITHOUT_SERVICE("AT_SPI_BUS_ADDRESS is not set: this test needs the AT-SPI bus of scripts/test-services"); \
    } while (false)

QString b64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

const QString browserID = QStringLiteral("org.vantu.BrowserTestApp");

std::unique_ptr<DesktopTestApp> startAccessibleApp(const QString& id, QStringList arguments = {})
{
    auto app = std::make_unique<DesktopTestApp>(arguments, writeDesktopEntry(id, id), true);
    if (!app->waitUntilActive())
        return nullptr;
    return app;
}

TEST(AccessibilityTest, focusCheckTellsLineEditsFromButtons)
{
    VANTU_REQUIRE_ACCESSIBILITY_BUS();
    auto app = startAccessibleApp(QStringLiteral("org.vantu.FocusTestApp"));
    ASSERT_TRUE(app);
    app->command(QStringLiteral("focus edit"));
    EXPECT_TRUE(waitUntil([] { return TextInsertionManager::focusedElementIsTextInput() == FocusCheckResult::textInput(); }));
    app->command(QStringLiteral("focus button"));
    EXPECT_TRUE(waitUntil([] {
        return TextInsertionManager::focusedElementIsTextInput() == FocusCheckResult::notTextInput(QStringLiteral("push button"));
    }));
    app->command(QStringLiteral("focus edit"));
    EXPECT_TRUE(waitUntil([] { return TextInsertionManager::focusedElementIsTextInput() == FocusCheckResult::textInput(); }));
}

TEST(AccessibilityTest, withoutAnAccessibilityBusNothingIsFocused)
{
    VANTU_REQUIRE_DESKTOP();
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/vantu-no-accessibility-bus");
    DesktopTestApp app({}, writeDesktopEntry(QStringLiteral("org.vantu.NoBus"), QStringLiteral("No Bus")));
    ASSERT_TRUE(app.waitUntilActive());
    app.command(QStringLiteral("focus edit"));
    EXPECT_EQ(TextInsertionManager::focusedElementIsTextInput(), FocusCheckResult::noFocusedElement());
    BrowserURLDetector::registerBrowserForTesting(QStringLiteral("org.vantu.NoBus"));
    EXPECT_EQ(BrowserURLDetector::activeTabURL(QStringLiteral("org.vantu.NoBus")), std::nullopt);
}

TEST(AccessibilityTest, addressFieldOfABrowser)
{
    VANTU_REQUIRE_ACCESSIBILITY_BUS();
    BrowserURLDetector::registerBrowserForTesting(browserID);
    auto app = startAccessibleApp(browserID);
    ASSERT_TRUE(app);
    app->command(QStringLiteral("address %1").arg(b64(QStringLiteral("example.com/path"))));
    EXPECT_TRUE(waitUntil([] { return BrowserURLDetector::activeTabURL(browserID) == QStringLiteral("https://example.com/path"); }));

    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("two words")}) {
        app->command(QStringLiteral("address %1").arg(b64(text)));
        app->command(QStringLiteral("text"));  // the field has its text once the application answered
        EXPECT_EQ(BrowserURLDetector::activeTabURL(browserID), std::nullopt) << text.toStdString();
        // The same field, read again, still yields addresses.
        app->command(QStringLiteral("address %1").arg(b64(QStringLiteral("example.org"))));
        EXPECT_TRUE(waitUntil([] { return BrowserURLDetector::activeTabURL(browserID) == QStringLiteral("https://example.org"); }));
    }
}

TEST(AccessibilityTest, noAddressBeyondTheDepthLimitOrOutsideTheBrowserTable)
{
    VANTU_REQUIRE_ACCESSIBILITY_BUS();
    const QString deepID = QStringLiteral("org.vantu.DeepBrowserTestApp");
    BrowserURLDetector::registerBrowserForTesting(deepID);
    {
        // Reachable at the limit: the search does find fields this deep.
        auto app = startAccessibleApp(deepID, {QStringLiteral("--field-depth"), QString::number(BrowserURLDetector::maxSearchDepth)});
        ASSERT_TRUE(app);
        app->command(QStringLiteral("address %1").arg(b64(QStringLiteral("example.com/deep"))));
        EXPECT_TRUE(waitUntil([&] { return BrowserURLDetector::activeTabURL(deepID) == QStringLiteral("https://example.com/deep"); }));
    }
    {
        auto app = startAccessibleApp(deepID, {QStringLiteral("--field-depth"), QString::number(BrowserURLDetector::maxSearchDepth + 1)});
        ASSERT_TRUE(app);
        app->command(QStringLiteral("address %1").arg(b64(QStringLiteral("example.com/deep"))));
        app->command(QStringLiteral("text"));
        EXPECT_EQ(BrowserURLDetector::activeTabURL(deepID), std::nullopt);
    }
    {
        const QString otherID = QStringLiteral("org.vantu.NotABrowser");
        auto app = startAccessibleApp(otherID);
        ASSERT_TRUE(app);
        app->command(QStringLiteral("address %1").arg(b64(QStringLiteral("example.com/path"))));
        app->command(QStringLiteral("text"));
        EXPECT_EQ(BrowserURLDetector::activeTabURL(otherID), std::nullopt);
    }
}

TEST(AccessibilityTest, aPeerThatDoesNotAnswerYieldsNoAddressWithinTheBound)
{
    VANTU_REQUIRE_ACCESSIBILITY_BUS();
    BrowserURLDetector::registerBrowserForTesting(browserID);
    auto app = startAccessibleApp(browserID);
    ASSERT_TRUE(app);
    app->command(QStringLiteral("address %1").arg(b64(QStringLiteral("example.com/path"))));
    ASSERT_TRUE(waitUntil([] { return BrowserURLDetector::activeTabURL(browserID).has_value(); }));

    // Frozen until told (a minute at most): a lookup that waited for the answer would find the
    // address once the application runs again, so nothing here means the lookup gave up in time.
    app->command(QStringLiteral("block"));
    EXPECT_EQ(BrowserURLDetector::activeTabURL(browserID), std::nullopt);
    app->command(QStringLiteral("unblock"));
    EXPECT_TRUE(waitUntil([] { return BrowserURLDetector::activeTabURL(browserID) == QStringLiteral("https://example.com/path"); }));
}

} // namespace
