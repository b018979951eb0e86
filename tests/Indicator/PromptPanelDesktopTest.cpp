// The prompt card on the X11 desktop of scripts/test-services (Xvfb + openbox): the focused
// application keeps the focus while the card's buttons are clicked, and the window follows the
// compositing manager (xcompmgr, started and stopped here) from one show to the next.
#include "Indicator/PromptPanel.h"

#include "Desktop/DesktopTestSupport.h"
#include "Indicator/DesktopAppTyping.h"
#include "Indicator/IndicatorXServer.h"
#include "Indicator/XCompositingManager.h"
#include "Indicator/PromptCardButton.h"
#include "Indicator/PromptCardView.h"
#include "Platform/DesktopCompositor.h"

#include <QGuiApplication>
#include <QScreen>

namespace vantu {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

QPoint globalCentre(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

class PromptPanelDesktopTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        ASSERT_TRUE(server.isOpen());
        ASSERT_FALSE(DesktopCompositor::isActive()) << "a compositing manager already runs on this display";
        panel.setOnDismissed([this] { ++dismissals; });
    }

    // Shows a card with both buttons and waits until the server shows it at its place.
    void showCard()
    {
        panel.show(QStringLiteral("需要權限"), QStringLiteral("請允許輔助使用權限。"), QStringLiteral("開啟設定"),
                   [this] { ++actions; }, QStringLiteral("稍後"), [this] { ++secondaryActions; });
        clock->advance(PromptPanel::entryDuration + 50ms);
        const unsigned long window = panel.winId();
        ASSERT_TRUE(waitUntil([&] {
            const auto attributes = server.attributes(window);
            return attributes && attributes->viewable;
        }));
    }

    void dismissAndWaitUntilUnmapped()
    {
        const unsigned long window = panel.winId();
        clock->advance(PromptPanel::exitDuration + 50ms);
        EXPECT_TRUE(waitUntil([&] {
            const auto attributes = server.attributes(window);
            return attributes && !attributes->viewable;
        }));
    }

    test::ScopedTestClock clock;
    test::IndicatorXServer server;
    PromptPanel panel{[](SoundEffectPlayer::Effect) {}};
    int actions = 0;
    int secondaryActions = 0;
    int dismissals = 0;
};

TEST_F(PromptPanelDesktopTest, ClickingTheButtonsLeavesTheFocusWithTheApplicationInFront)
{
    test::DesktopTestApp app;
    ASSERT_TRUE(app.isRunning());
    ASSERT_TRUE(app.waitUntilActive());
    app.command(QStringLiteral("focus edit"));
    const unsigned long active = server.activeWindow();
    ASSERT_NE(active, 0u);

    struct Press {
        PromptCardButton* (PromptCardView::*button)() const;
        Qt::Key typed;
    };
    const QList<Press> presses{{&PromptCardView::actionButton, Qt::Key_A},
                               {&PromptCardView::secondaryButton, Qt::Key_B},
                               {&PromptCardView::dismissButton, Qt::Key_C}};
    QString typed;
    for (const Press& press : presses) {
        showCard();
        PromptCardButton* button = (panel.card()->*press.button)();
        server.movePointer(globalCentre(button));
        EXPECT_TRUE(waitUntil([&] { return button->isHovered(); }));
        const int dismissalsBefore = dismissals;
        server.click(globalCentre(button));
        ASSERT_TRUE(waitUntil([&] { return panel.isSliding(); }));
        dismissAndWaitUntilUnmapped();
        EXPECT_EQ(dismissals, dismissalsBefore + 1);

        EXPECT_EQ(server.activeWindow(), active);
        EXPECT_EQ(QGuiApplication::focusWindow(), nullptr);
        ASSERT_TRUE(test::typeKey(press.typed));
        typed += QChar(press.typed).toLower();
        EXPECT_TRUE(waitUntil([&] { return test::typedText(app) == typed; })) << test::typedText(app).toStdString();
    }
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(secondaryActions, 1);
}

TEST_F(PromptPanelDesktopTest, FollowsTheCompositingManagerFromOneShowToTheNext)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    server.movePointer(screen->geometry().center());

    // No compositing manager: cut to the card's rounded rectangle, no alpha channel, unmapped at
    // the end of the dismissal.
    showCard();
    unsigned long window = panel.winId();
    EXPECT_EQ(server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).depth, 24);
    const QRegion shape = server.boundingShape(window);
    EXPECT_TRUE(shape.contains(panel.rect().center()));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(panel.width() - 1, 0)));
    EXPECT_EQ(panel.geometry().bottom() + 1,
              screen->availableGeometry().bottom() + 1 - PromptPanel::bottomMargin);
    panel.dismiss();
    clock->advance(PromptPanel::exitDuration / 2);
    EXPECT_FALSE(server.opacity(window).has_value());
    dismissAndWaitUntilUnmapped();

    // xcompmgr takes over: the next card is translucent and fades in and out.
    if (!test::XCompositingManager::isInstalled())
        VANTU_SKIP_WITHOUT_SERVICE("xcompmgr is not installed (scripts/packages.txt)");
    test::XCompositingManager compositor;
    ASSERT_TRUE(compositor.start());
    ASSERT_TRUE(waitUntil([] { return DesktopCompositor::isActive(); }));

    panel.show(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("OK"), [] {});
    window = panel.winId();
    clock->advance(PromptPanel::entryDuration / 2);
    ASSERT_TRUE(waitUntil([&] { return server.attributes(window).has_value(); }));
    EXPECT_EQ(server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).depth, 32);
    EXPECT_EQ(server.boundingShape(window), QRegion(panel.rect()));
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<quint32> halfWayIn = server.opacity(window);
        return halfWayIn && *halfWayIn > 0 && *halfWayIn < 0xffffffffu;
    })) << server.opacity(window).value_or(0);
    clock->advance(PromptPanel::entryDuration);
    EXPECT_TRUE(waitUntil([&] { return server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).viewable; }));

    panel.dismiss();
    clock->advance(PromptPanel::exitDuration / 2);
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<quint32> halfWayOut = server.opacity(window);
        return halfWayOut && *halfWayOut < 0xffffffffu;
    })) << server.opacity(window).value_or(0);
    dismissAndWaitUntilUnmapped();

    // Once it stops, the card is cut to its shape again.
    compositor.stop();
    ASSERT_TRUE(waitUntil([] { return !DesktopCompositor::isActive(); }));
    showCard();
    window = panel.winId();
    EXPECT_EQ(server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).depth, 24);
    EXPECT_FALSE(server.boundingShape(window).contains(QPoint(0, 0)));
    panel.dismiss();
    dismissAndWaitUntilUnmapped();
    EXPECT_EQ(dismissals, 3);
}

} // namespace
} // namespace vantu
