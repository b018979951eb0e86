// The forced-update overlay on the update manager with a fake updater: its card while the update is
// prepared (with and without a known minimum) and once it is ready, the one background check it
// starts, the swap to the restart button, the dim layer that keeps the pointer from what lies
// below, a long minimum version inside the card, and its fades.
#include "Updates/ForceUpdateOverlayView.h"

#include "UpdateManagerFixture.h"
#include "Widgets/ActivitySpinner.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

namespace vantu {
namespace {

// What lies below the overlay: counts the pointer's events that reach it.
class Underneath : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

class ForceUpdateOverlayTest : public test::UpdateManagerFixture {
protected:
    // A whole fade and the frame that ends it.
    static constexpr std::chrono::milliseconds fadeTime{ForceUpdateOverlayView::fadeMilliseconds + 20};

    void SetUp() override
    {
        UpdateManagerFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        underneath = new Underneath(window.get());
        underneath->setGeometry(window->rect());
    }
    void TearDown() override
    {
        window.reset();
        UpdateManagerFixture::TearDown();
    }

    // The overlay over the whole window, shown and faded in.
    ForceUpdateOverlayView& cover(const QString& runningVersion = QStringLiteral("1.4.2"))
    {
        overlay = new ForceUpdateOverlayView(*manager, runningVersion, window.get());
        overlay->setGeometry(window->rect());
        window->show();
        overlay->show();
        clock->advance(fadeTime);
        return *overlay;
    }

    // The pointer's events as the window system delivers them to the window, at `position`.
    void clickAt(QPoint position)
    {
        QWindow* handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(position), handle->mapToGlobal(QPointF(position)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QGuiApplication::sendEvent(handle, &event);
        }
    }
    void wheelAt(QPoint position)
    {
        QWindow* handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
        QWheelEvent event(QPointF(position), handle->mapToGlobal(QPointF(position)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(handle, &event);
    }

    std::unique_ptr<QWidget> window;
    Underneath* underneath = nullptr;
    QPointer<ForceUpdateOverlayView> overlay;
};

TEST_F(ForceUpdateOverlayTest, PreparingShowsTheVersionsAndStartsOneBackgroundCheck)
{
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    ASSERT_TRUE(manager->isUpdateRequired());
    ForceUpdateOverlayView& view = cover(QStringLiteral("1.4.2"));
    EXPECT_FALSE(view.isReady());
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("有新版本可用"));
    EXPECT_TRUE(view.messageLabel()->isVisible());
    EXPECT_EQ(view.messageLabel()->text(), QStringLiteral("目前版本 1.4.2 已不再支援，請更新至 2.0.0 以繼續使用 Vantu。"));
    EXPECT_TRUE(view.progressRow()->isVisible());
    EXPECT_TRUE(view.spinner()->isVisible());
    EXPECT_EQ(view.progressLabel()->text(), QStringLiteral("正在準備更新⋯"));
    EXPECT_FALSE(view.restartButton()->isVisible());
    EXPECT_EQ(updater.checkCount(), 1);

    // Shown again (its window hidden and shown), it is the same appearance: no second check.
    window->hide();
    window->show();
    EXPECT_EQ(updater.checkCount(), 1);

    // The card: 340 wide, centred, its parts top-down.
    EXPECT_EQ(view.card()->width(), ForceUpdateOverlayView::cardWidth);
    EXPECT_EQ(view.card()->geometry().center(), view.rect().center());
    if (view.iconLabel()->isVisible()) {
        EXPECT_EQ(view.iconLabel()->size(), QSize(56, 56));
        EXPECT_LT(view.iconLabel()->geometry().bottom(), view.titleLabel()->geometry().top());
    }
    EXPECT_LT(view.titleLabel()->geometry().bottom(), view.messageLabel()->geometry().top());
    EXPECT_LT(view.messageLabel()->geometry().bottom(), view.progressRow()->geometry().top());
    EXPECT_LE(view.progressRow()->geometry().bottom(), view.card()->height() - ForceUpdateOverlayView::cardPadding);
}

struct MessageCase {
    const char* name;
    const char* minimum; // nullptr: none known
    const char* running;
    const char* message; // "" for no message
};

class ForceUpdateOverlayMessage : public ForceUpdateOverlayTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(ForceUpdateOverlayMessage, WhilePreparing)
{
    const MessageCase& c = GetParam();
    if (c.minimum)
        manager->checkForceUpdate(QString::fromUtf8(c.minimum));
    ForceUpdateOverlayView& view = cover(QString::fromUtf8(c.running));
    const QString message = QString::fromUtf8(c.message);
    EXPECT_EQ(view.messageLabel()->isVisible(), !message.isEmpty());
    if (!message.isEmpty()) {
        EXPECT_EQ(view.messageLabel()->text(), message);
    }
    EXPECT_EQ(view.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(view.progressRow()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ForceUpdateOverlayMessage,
    testing::Values(MessageCase{"BothKnown", "2.0.0", "1.4.2", "目前版本 1.4.2 已不再支援，請更新至 2.0.0 以繼續使用 Vantu。"},
                    MessageCase{"NoMinimum", nullptr, "1.4.2", ""},
                    MessageCase{"RunningVersionUnknown", "2.0.0", "", "目前版本 — 已不再支援，請更新至 2.0.0 以繼續使用 Vantu。"},
                    // Shown as it came, never as markup.
                    MessageCase{"MarkupInTheMinimum", "9.0<b>x</b>", "1.4.2",
                                "目前版本 1.4.2 已不再支援，請更新至 9.0<b>x</b> 以繼續使用 Vantu。"}),
    [](const testing::TestParamInfo<MessageCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(ForceUpdateOverlayTest, TextsFollowTheSpeechLanguage)
{
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    ForceUpdateOverlayView& view = cover(QStringLiteral("1.4.2"));
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en"));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("A New Version Is Available"));
    EXPECT_EQ(view.messageLabel()->text(),
              QStringLiteral("Version 1.4.2 is no longer supported. Update to 2.0.0 to keep using Vantu."));
    SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("有新版本可用"));
}

TEST_F(ForceUpdateOverlayTest, ReadyBeforeAppearingStartsNoCheckAndOffersTheRestart)
{
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    reportReady(QStringLiteral("2.0.0"), updater.makeInstallHandler());
    ForceUpdateOverlayView& view = cover();
    EXPECT_EQ(updater.checkCount(), 0);
    EXPECT_TRUE(view.isReady());
    EXPECT_TRUE(view.restartButton()->isVisible());
    EXPECT_EQ(view.restartButton()->text(), QStringLiteral("重新啟動"));
    EXPECT_EQ(view.restartButton()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(view.restartButton()->height(), ForceUpdateOverlayView::buttonHeight);
    EXPECT_EQ(view.restartButton()->width(), ForceUpdateOverlayView::cardWidth - 2 * ForceUpdateOverlayView::cardPadding);
    EXPECT_FALSE(view.progressRow()->isVisible());
    EXPECT_EQ(view.messageLabel()->text(), QStringLiteral("新版本已準備好，重新啟動即可完成更新"));

    QTest::mouseClick(view.restartButton(), Qt::LeftButton);
    EXPECT_EQ(updater.installCount(), 1);
}

TEST_F(ForceUpdateOverlayTest, ReadinessWhileShownSwapsTheSpinnerForTheButton)
{
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    ForceUpdateOverlayView& view = cover();
    ASSERT_TRUE(view.progressRow()->isVisible());
    const int preparingHeight = view.card()->height();
    reportReady(QStringLiteral("2.0.0"), updater.makeInstallHandler());
    EXPECT_TRUE(overlay);
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.restartButton()->isVisible());
    EXPECT_FALSE(view.progressRow()->isVisible());
    EXPECT_EQ(view.messageLabel()->text(), QStringLiteral("新版本已準備好，重新啟動即可完成更新"));
    // The card follows its content and stays centred.
    EXPECT_NE(view.card()->height(), preparingHeight);
    EXPECT_EQ(view.card()->geometry().center(), view.rect().center());
    EXPECT_LE(view.restartButton()->geometry().bottom(), view.card()->height() - ForceUpdateOverlayView::cardPadding);
    EXPECT_EQ(updater.checkCount(), 1);
}

TEST_F(ForceUpdateOverlayTest, TheDimLayerKeepsThePointerFromWhatLiesBelow)
{
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    ForceUpdateOverlayView& view = cover();
    const QPoint corner(20, 20);
    const QPoint onCard = view.card()->geometry().topLeft() + QPoint(10, 10);
    for (const QPoint position : {corner, onCard}) {
        clickAt(position);
        wheelAt(position);
    }
    EXPECT_EQ(underneath->presses, 0);
    EXPECT_EQ(underneath->wheels, 0);

    // Without the overlay the same events do arrive: the check above can fail.
    delete overlay.data();
    clickAt(corner);
    wheelAt(corner);
    EXPECT_EQ(underneath->presses, 1);
    EXPECT_EQ(underneath->wheels, 1);
}

TEST_F(ForceUpdateOverlayTest, ALongMinimumWrapsInsideTheCard)
{
    // Wider than the card, with nowhere to break but between its characters.
    const QString minimum = QStringLiteral("2.0.0+7f3a9c1e5b2d4f6a8c0e1b3d5f7a9c1e7f3a9c1e5b2d4f6a8c0e1b3d5f7a9c1e");
    manager->checkForceUpdate(minimum);
    ASSERT_EQ(manager->minimumVersion(), minimum);
    ForceUpdateOverlayView& view = cover();
    QLabel* message = view.messageLabel();
    EXPECT_EQ(view.card()->width(), ForceUpdateOverlayView::cardWidth);
    EXPECT_LE(message->width(), ForceUpdateOverlayView::cardWidth - 2 * ForceUpdateOverlayView::cardPadding);
    const int lineHeight = QFontMetrics(message->font()).lineSpacing();
    EXPECT_GE(message->height(), 2 * lineHeight) << "wrapped over several lines";
    // Every line of the laid-out text fits the label's width.
    QTextLayout layout(message->text(), message->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(message->width());
        EXPECT_LE(line.naturalTextWidth(), message->width() + 0.5);
        ++lines;
    }
    layout.endLayout();
    EXPECT_GE(lines, 3);
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the label is as tall as its text";
    EXPECT_LE(message->geometry().bottom(), view.progressRow()->geometry().top());
}

TEST_F(ForceUpdateOverlayTest, FadesInOnAppearingAndOutBeforeItGoes)
{
    manager->checkForceUpdate(QStringLiteral("2.0.0"));
    overlay = new ForceUpdateOverlayView(*manager, QStringLiteral("1.4.2"), window.get());
    overlay->setGeometry(window->rect());
    window->show();
    overlay->show();
    EXPECT_EQ(overlay->opacity(), 0.0);
    EXPECT_TRUE(overlay->isFading());
    clock->advance(std::chrono::milliseconds(ForceUpdateOverlayView::fadeMilliseconds / 2));
    EXPECT_GT(overlay->opacity(), 0.0);
    EXPECT_LT(overlay->opacity(), 1.0);
    clock->advance(std::chrono::milliseconds(ForceUpdateOverlayView::fadeMilliseconds));
    EXPECT_EQ(overlay->opacity(), 1.0);
    EXPECT_FALSE(overlay->isFading());
    EXPECT_EQ(overlay->graphicsEffect(), nullptr) << "drawn directly once shown";

    overlay->close();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isLeaving());
    EXPECT_TRUE(overlay->isVisible());
    // Leaving, it no longer holds the pointer.
    clickAt(QPoint(20, 20));
    EXPECT_EQ(underneath->presses, 1);
    clock->advance(fadeTime);
    EXPECT_FALSE(overlay->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(overlay);
}

} // namespace
} // namespace vantu
