#include "Features/History/ActionIconButton.h"

#include "Features/History/ActionTooltipBubble.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace vantu {
namespace {

// A card-like frame with an action button at `buttonPosition` and an empty corner to move to.
struct Card {
    explicit Card(QPoint buttonPosition, bool dark = false)
    {
        window.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        window.setAutoFillBackground(true);
        window.setGeometry(100, 200, 220, 120);
        card = new QWidget(&window);
        card->setGeometry(10, 40, 200, 70);
        card->setAutoFillBackground(true);
        QPalette cardPalette = card->palette();
        cardPalette.setColor(QPalette::Window, cardPalette.color(QPalette::Base));
        card->setPalette(cardPalette);
        button = new ActionIconButton(QStringLiteral("xmark"), QStringLiteral("刪除"), QColor(255, 59, 48, 204), card);
        button->move(buttonPosition);
        window.show();
    }

    QPoint inWindow(QPoint inButton) const { return button->mapTo(&window, inButton); }
    // The pointer entering and leaving the button, as the window system reports it.
    void hover()
    {
        const QPointF local = button->rect().center();
        QEnterEvent enter(local, QPointF(inWindow(local.toPoint())), QPointF(button->mapToGlobal(local)));
        QApplication::sendEvent(button, &enter);
    }
    void leave()
    {
        QEvent leaving(QEvent::Leave);
        QApplication::sendEvent(button, &leaving);
    }

    QWidget window;
    QWidget* card = nullptr;
    ActionIconButton* button = nullptr;
};

TEST(ActionIconButton, TheBubbleShowsAboveTheButtonOnlyWhileThePointerIsOverIt)
{
    // In the middle of its card and at the card's very top edge: the bubble is a window of its
    // own, so the card cannot clip it.
    for (const QPoint position : {QPoint(86, 30), QPoint(86, 0)}) {
        SCOPED_TRACE(position.y());
        Card ui(position);
        ActionTooltipBubble* bubble = ui.button->bubble();
        EXPECT_FALSE(ui.button->isHovered());
        EXPECT_FALSE(bubble->isVisible());

        ui.hover();
        EXPECT_TRUE(ui.button->isHovered());
        ASSERT_TRUE(bubble->isVisible());
        EXPECT_TRUE(bubble->isWindow());
        EXPECT_EQ(bubble->text(), QStringLiteral("刪除"));
        const QRect buttonOnScreen(ui.button->mapToGlobal(QPoint(0, 0)), ui.button->size());
        const QRect bubbleOnScreen = bubble->geometry();
        EXPECT_EQ(bubbleOnScreen.top(), buttonOnScreen.top() - ActionIconButton::bubbleOffset);
        EXPECT_LT(bubbleOnScreen.bottom(), buttonOnScreen.top());
        EXPECT_LE(std::abs(bubbleOnScreen.center().x() - buttonOnScreen.center().x()), 1);
        // Never cut: the whole text fits.
        EXPECT_GE(bubble->width(), bubble->fontMetrics().horizontalAdvance(bubble->text()));
        // The fill and the bubble grow in over the animation.
        EXPECT_TRUE(test::waitUntil([&] { return ui.button->hoverProgress() == 1.0; }));
        EXPECT_EQ(bubble->presence(), 1.0);

        ui.leave();
        EXPECT_FALSE(ui.button->isHovered());
        EXPECT_TRUE(test::waitUntil([&] { return !bubble->isVisible(); }));
        EXPECT_EQ(ui.button->hoverProgress(), 0.0);
    }
}

TEST(ActionIconButton, ABubbleGoesAtOnceWithItsButtonAndATransparentButtonShowsNone)
{
    Card ui(QPoint(86, 30));
    ui.hover();
    ASSERT_TRUE(ui.button->bubble()->isVisible());
    ui.card->hide();
    EXPECT_FALSE(ui.button->bubble()->isVisible());
    EXPECT_FALSE(ui.button->isHovered());

    ui.card->show();
    ui.button->setOpacity(0);
    ui.hover();
    EXPECT_TRUE(ui.button->isHovered());
    EXPECT_FALSE(ui.button->bubble()->isVisible());
    // Still a button: the click goes through.
    QSignalSpy clicks(ui.button, &QAbstractButton::clicked);
    QTest::mouseClick(ui.window.windowHandle(), Qt::LeftButton, {}, ui.inWindow(ui.button->rect().center()));
    EXPECT_EQ(clicks.size(), 1);
    // Shown again while the pointer is still there: the bubble comes with it.
    ui.button->setOpacity(1);
    EXPECT_TRUE(ui.button->bubble()->isVisible());
}

TEST(ActionIconButtonScreenshots, PlainHoveredAndItsBubble)
{
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        Card ui(QPoint(86, 0), dark);
        EXPECT_FALSE(test::saveScreenshot(ui.window, QStringLiteral("action-button-plain-") + theme).isEmpty());

        ui.hover();
        ASSERT_TRUE(test::waitUntil([&] { return ui.button->hoverProgress() == 1.0; }));
        // The window with the bubble drawn where it floats on screen.
        QPixmap composed = ui.window.grab();
        {
            QPainter painter(&composed);
            ActionTooltipBubble* bubble = ui.button->bubble();
            painter.drawPixmap(bubble->geometry().topLeft() - ui.window.mapToGlobal(QPoint(0, 0)), bubble->grab());
        }
        EXPECT_TRUE(composed.save(QStringLiteral(VANTU_SCREENSHOT_DIR "/action-button-hovered-") + theme
                                  + QStringLiteral(".png")));
        EXPECT_FALSE(test::saveScreenshot(*ui.button->bubble(), QStringLiteral("action-button-bubble-") + theme)
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
