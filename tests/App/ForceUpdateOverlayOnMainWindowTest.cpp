// The forced-update overlay over the real main window content: it covers the window while the
// update manager requires an update, keeps clicks from the sidebar, fades out when the requirement
// is lifted (a new requirement meanwhile gets a new overlay), and pictures of it preparing and
// ready in both looks.
#include "App/MainContentView.h"
#include "App/SidebarButton.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakeAudioHardware.h"
#include "Platform/Fake/FakeCrashReporter.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "SignInFixture.h"
#include "Support/FakeUpdater.h"
#include "Support/Screenshot.h"
#include "Updates/ForceUpdateOverlayView.h"
#include "Updates/UpdateManager.h"
#include "Widgets/Theme.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

namespace vantu {
namespace {

// The lightness of the text drawn in `label`, the pixel that differs most from the card's fill.
int textLightness(QLabel* label, const QColor& fill)
{
    const QImage image = label->grab().toImage();
    int best = fill.lightness();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int lightness = image.pixelColor(x, y).lightness();
            if (std::abs(lightness - fill.lightness()) > std::abs(best - fill.lightness()))
                best = lightness;
        }
    }
    return best;
}

class ForceUpdateOverlayOnMainWindowTest : public test::SignInFixture {
protected:
    static constexpr std::chrono::milliseconds fadeTime{ForceUpdateOverlayView::fadeMilliseconds + 20};

    void SetUp() override
    {
        test::SignInFixture::SetUp();
        PermissionProbe::setShared(&probe);
        AudioHardware::setShared(&hardware);
        probe.setMicrophoneStatus(AuthorizationStatus::authorized);
        probe.setAccessibilityTrusted(true);
        probe.setScreenCaptureAllowed(true);
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("settings.json")));
        manager = std::make_unique<UpdateManager>(&updater, QStringLiteral("1.9.5"), *defaults, clock.clock(), notifier,
                                                  crashReporter);
    }
    void TearDown() override
    {
        manager.reset();
        defaults.reset();
        AudioHardware::setShared(nullptr);
        PermissionProbe::setShared(nullptr);
        test::SignInFixture::TearDown();
    }

    std::unique_ptr<MainContentView> mainContent(bool dark = false)
    {
        MainContentView::Neighbours neighbours;
        neighbours.forceUpdateOverlay = ForceUpdateOverlayView::factory(*manager);
        auto view = std::make_unique<MainContentView>(*manager, neighbours);
        view->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        view->setAutoFillBackground(true);
        view->resize(1050, 650);
        view->show();
        return view;
    }

    test::ScopedTestClock clock;
    FakePermissionProbe probe;
    FakeAudioHardware hardware;
    test::FakeUpdater updater;
    FakeDesktopNotifier notifier;
    FakeCrashReporter crashReporter;
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UpdateManager> manager;
};

TEST_F(ForceUpdateOverlayOnMainWindowTest, CoversTheWindowAndKeepsClicksFromTheSidebar)
{
    std::unique_ptr<MainContentView> view = mainContent();
    EXPECT_EQ(view->forceUpdateOverlay(), nullptr);
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    auto* overlay = qobject_cast<ForceUpdateOverlayView*>(view->forceUpdateOverlay());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), view->rect());
    EXPECT_EQ(updater.checkCount(), 1);
    clock->advance(fadeTime);

    // A click where the history button lies, as the window system delivers it.
    SidebarButton* history = view->sidebarButton(SidebarTab::history);
    const QPoint position = history->mapTo(view.get(), history->rect().center());
    QWindow* handle = view->windowHandle();
    ASSERT_NE(handle, nullptr);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(position), handle->mapToGlobal(QPointF(position)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(handle, &event);
    }
    EXPECT_EQ(view->selectedTab(), SidebarTab(SidebarTab::home));
}

TEST_F(ForceUpdateOverlayOnMainWindowTest, FadesOutWhenTheRequirementIsLifted)
{
    std::unique_ptr<MainContentView> view = mainContent();
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    clock->advance(fadeTime);
    QPointer<ForceUpdateOverlayView> first = qobject_cast<ForceUpdateOverlayView*>(view->forceUpdateOverlay());
    ASSERT_TRUE(first);

    manager->checkForceUpdate(QStringLiteral("1.0.0"));
    EXPECT_EQ(view->forceUpdateOverlay(), nullptr);
    ASSERT_TRUE(first) << "still fading out";
    EXPECT_TRUE(first->isLeaving());
    EXPECT_TRUE(first->isVisible());

    // Required again before the fade ended: a new overlay, and the old one still goes.
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    QPointer<QWidget> second = view->forceUpdateOverlay();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    clock->advance(fadeTime);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(updater.checkCount(), 2) << "each overlay that appears asks once";
}

TEST_F(ForceUpdateOverlayOnMainWindowTest, PicturesPreparingAndReadyInBothLooks)
{
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // A manager leaves the updater without a delegate when it goes: the old one first.
        manager.reset();
        manager = std::make_unique<UpdateManager>(&updater, QStringLiteral("1.9.5"), *defaults, clock.clock(),
                                                  notifier, crashReporter);
        std::unique_ptr<MainContentView> view = mainContent(dark);
        manager->checkForceUpdate(QStringLiteral("2.0.0"));
        clock->advance(fadeTime);
        auto* overlay = qobject_cast<ForceUpdateOverlayView*>(view->forceUpdateOverlay());
        ASSERT_NE(overlay, nullptr);
        // The card's texts in the window's look: light text on the dark card, dark on the light one.
        const QColor card = overlay->palette().color(QPalette::Window);
        for (QLabel* label : {overlay->titleLabel(), overlay->messageLabel(), overlay->progressLabel()}) {
            const int lightness = textLightness(label, card);
            if (dark) {
                EXPECT_GT(lightness, card.lightness() + 60) << label->text().toStdString();
            } else {
                EXPECT_LT(lightness, card.lightness() - 60) << label->text().toStdString();
            }
        }
        EXPECT_FALSE(test::saveScreenshot(*view, QStringLiteral("force_update_overlay_preparing_") + look).isEmpty());
        ASSERT_TRUE(updater.delegate()->updateReadyToInstallOnQuit({QStringLiteral("2.0.0"), QStringLiteral("2.0.0")},
                                                                   updater.makeInstallHandler()));
        EXPECT_FALSE(test::saveScreenshot(*view, QStringLiteral("force_update_overlay_ready_") + look).isEmpty());
    }
}

} // namespace
} // namespace vantu
