// The recording indicator panel on the X11 desktop of scripts/test-services (Xvfb + openbox): where
// the server maps it, that the application in front keeps the focus and the keys typed into it, and
// how the window looks with and without a compositing manager (xcompmgr, started and stopped here).
// Devices are fakes; every delay runs on the test clock.
#include "Indicator/RecordingIndicatorPanel.h"

#include "Desktop/DesktopTestSupport.h"
#include "Indicator/DesktopAppTyping.h"
#include "Indicator/IndicatorXServer.h"
#include "Indicator/XCompositingManager.h"
#include "Indicator/LocalizedRecordingIndicator.h"
#include "Indicator/ModeLabel.h"
#include "Indicator/PromptPanel.h"
#include "Indicator/RecordingIndicatorView.h"
#include "Platform/DesktopCompositor.h"
#include "Platform/Fake/FakeAudioHardware.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace vantu {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// What the screen shows in `area`, as the X server has it, saved beside the views' screenshots.
void saveScreenArea(QScreen* screen, const QRect& area, const QString& name)
{
    const QString folder = QStringLiteral(VANTU_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QPixmap pixels = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    EXPECT_TRUE(pixels.save(folder + u'/' + name + QStringLiteral(".png"), "PNG"));
}

class RecordingIndicatorPanelDesktopTest : public testing::Test {
protected:
    void SetUp() override
    {
        VANTU_REQUIRE_DESKTOP();
        ASSERT_TRUE(server.isOpen());
        ASSERT_FALSE(DesktopCompositor::isActive()) << "a compositing manager already runs on this display";
        screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        server.movePointer(screen->geometry().center());
        ASSERT_TRUE(waitUntil([&] { return QCursor::pos() == screen->geometry().center(); }));

        audio.setDevices({{7, QStringLiteral("usb"), QStringLiteral("USB Mic"), true, AudioTransport::external}});
        audio.setDefaultInputDeviceId(7);
        AudioHardware::setShared(&audio);
        panel = std::make_unique<RecordingIndicatorPanel>([](SoundEffectPlayer::Effect) {});
        panel->prewarm();
        window = panel->winId();
    }

    void TearDown() override
    {
        panel.reset();
        AudioHardware::setShared(nullptr);
    }

    bool waitUntilViewable(unsigned long id, bool viewable)
    {
        return waitUntil([&] {
            const auto attributes = server.attributes(id);
            return attributes && attributes->viewable == viewable;
        });
    }

    void showRecording()
    {
        panel->updateState(RecordingState::recording(), QStringLiteral("郵件"), 0);
        panel->showRecording();
        // Until the meter has unfolded.
        clock->advance(RecordingIndicatorPanel::waveRevealDelay + RecordingIndicatorPanel::waveUnfoldDuration);
        window = panel->winId();
    }

    test::ScopedTestClock clock;
    test::IndicatorXServer server;
    FakeAudioHardware audio;
    QScreen* screen = nullptr;
    std::unique_ptr<RecordingIndicatorPanel> panel;
    unsigned long window = 0;
};

TEST_F(RecordingIndicatorPanelDesktopTest, ShowsAboveTheBottomOfThePointerScreenAndLeavesTheFocusAlone)
{
    test::DesktopTestApp app;
    ASSERT_TRUE(app.isRunning());
    ASSERT_TRUE(app.waitUntilActive());
    app.command(QStringLiteral("focus edit"));
    const unsigned long active = server.activeWindow();
    ASSERT_NE(active, 0u);
    EXPECT_FALSE(server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).viewable);

    showRecording();
    ASSERT_TRUE(waitUntilViewable(window, true));
    ASSERT_TRUE(waitUntil([&] { return panel->windowHandle()->isExposed(); }));
    // The mode chip fades in on its own time.
    EXPECT_TRUE(waitUntil([&] { return !panel->content()->view()->modeLabel()->isFading(); }));
    QCoreApplication::processEvents();
    const QRect expected = RecordingIndicatorPanel::targetFrame(screen->geometry(), screen->availableGeometry());
    EXPECT_EQ(server.frame(window), expected);
    EXPECT_EQ(expected.size(), QSize(720, 110));
    EXPECT_EQ(expected.bottom() + 1, screen->availableGeometry().bottom() + 1 - 8);
    EXPECT_EQ(expected.center().x(), screen->geometry().center().x());
    saveScreenArea(screen, expected, QStringLiteral("indicator-panel-recording-xvfb"));

    EXPECT_EQ(server.activeWindow(), active);
    ASSERT_TRUE(test::typeKey(Qt::Key_A));
    EXPECT_TRUE(waitUntil([&] { return test::typedText(app) == QStringLiteral("a"); })) << test::typedText(app).toStdString();

    // The prompt: the capsule under its card, still without the focus.
    panel->showPrompt(QStringLiteral("需要登入"), QStringLiteral("請先登入再開始聽寫。"), QStringLiteral("登入"), [] {});
    clock->advance(400ms);
    const unsigned long card = panel->promptPanel().winId();
    ASSERT_TRUE(waitUntilViewable(card, true));
    ASSERT_TRUE(waitUntil([&] { return panel->promptPanel().windowHandle()->isExposed(); }));
    QCoreApplication::processEvents();
    const QRect both = server.frame(window).united(server.frame(card));
    saveScreenArea(screen, both, QStringLiteral("indicator-panel-prompt-xvfb"));
    EXPECT_EQ(server.activeWindow(), active);
    ASSERT_TRUE(test::typeKey(Qt::Key_B));
    EXPECT_TRUE(waitUntil([&] { return test::typedText(app) == QStringLiteral("ab"); })) << test::typedText(app).toStdString();

    // An animated hide unmaps both once their slides end.
    panel->hide(true);
    clock->advance(300ms);
    EXPECT_TRUE(waitUntilViewable(window, false));
    EXPECT_TRUE(waitUntilViewable(card, false));
    EXPECT_EQ(server.activeWindow(), active);
}

TEST_F(RecordingIndicatorPanelDesktopTest, IsCutToTheCapsuleWithoutACompositingManagerAndTranslucentWithOne)
{
    // No compositing manager: no alpha channel, cut to what the view draws.
    showRecording();
    ASSERT_TRUE(waitUntilViewable(window, true));
    EXPECT_EQ(server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).depth, 24);
    const QRect capsule = panel->content()->view()->capsuleRect();
    QRegion shape = server.boundingShape(window);
    EXPECT_TRUE(shape.contains(capsule.center()));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(capsule.left() - 40, capsule.center().y())));
    panel->hide(false);
    ASSERT_TRUE(waitUntilViewable(window, false));

    if (!test::XCompositingManager::isInstalled())
        VANTU_SKIP_WITHOUT_SERVICE("xcompmgr is not installed (scripts/packages.txt)");
    test::XCompositingManager compositor;
    ASSERT_TRUE(compositor.start());
    ASSERT_TRUE(waitUntil([] { return DesktopCompositor::isActive(); }));

    // With xcompmgr: an alpha channel and no cut; the fade-out animates the opacity.
    showRecording();
    ASSERT_TRUE(waitUntilViewable(window, true));
    EXPECT_EQ(server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).depth, 32);
    EXPECT_EQ(server.boundingShape(window), QRegion(panel->rect()));
    panel->hide(true);
    clock->advance(130ms);
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<quint32> halfWayOut = server.opacity(window);
        return halfWayOut && *halfWayOut < 0xffffffffu;
    })) << server.opacity(window).value_or(0);
    clock->advance(100ms);
    EXPECT_TRUE(waitUntilViewable(window, false));

    // Once it stops, the panel is cut again at its next display.
    compositor.stop();
    ASSERT_TRUE(waitUntil([] { return !DesktopCompositor::isActive(); }));
    showRecording();
    ASSERT_TRUE(waitUntilViewable(window, true));
    EXPECT_EQ(server.attributes(window).value_or(test::IndicatorXServer::Attributes{}).depth, 24);
    EXPECT_FALSE(server.boundingShape(window).contains(QPoint(0, 0)));
}

} // namespace
} // namespace vantu
