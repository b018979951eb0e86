// The prompt card offscreen, on two screens side by side: "left" (0, 0, 800 × 600, the primary)
// and "right" (800, 0, 1280 × 1024). Slides run on the test clock.
#include "Indicator/PromptPanel.h"

#include "Foundation/SettingsKeys.h"
#include "Indicator/PromptCardButton.h"
#include "Indicator/PromptCardView.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTest>

namespace vantu {
namespace {

using namespace std::chrono_literals;
using Effect = SoundEffectPlayer::Effect;

// Runs before main(): the offscreen platform with the two screens.
const bool twoScreens = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VANTU_TEST_DATA_DIR "/Indicator/two-screens.json");
    return true;
}();

const QRect leftScreen(0, 0, 800, 600);
const QRect rightScreen(800, 0, 1280, 1024);

QString longMessage(int sentences)
{
    QStringList parts;
    for (int index = 0; index < sentences; ++index)
        parts << QStringLiteral("這是聽寫的第 %1 句，複製到剪貼簿以便貼上。Sentence %1 of the dictated text.").arg(index + 1);
    return parts.join(u' ');
}

void click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// The panel of one test, with its callbacks counted, the clock and the compositing manager chosen.
class PromptPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(twoScreens);
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        FloatingWindow::setCompositingOverride(true);
        QCursor::setPos(leftScreen.center());
        panel.setOnDismissed([this] { ++dismissals; });
    }
    void TearDown() override { FloatingWindow::setCompositingOverride(std::nullopt); }

    void showCard(const QString& message = QStringLiteral("請允許麥克風權限。"))
    {
        panel.show(QStringLiteral("需要權限"), message, QStringLiteral("開啟設定"), [this] { ++actions; },
                   QStringLiteral("稍後"), [this] { ++secondaryActions; });
    }
    // Lets a slide run to its end.
    void finishSlide() { clock->advance(PromptPanel::entryDuration + 50ms); }

    test::ScopedTestClock clock;
    QList<Effect> sounds;
    PromptPanel panel{[this](Effect effect) { sounds.append(effect); }};
    int actions = 0;
    int secondaryActions = 0;
    int dismissals = 0;
};

struct PlacementCase {
    const char* name;
    QPoint pointer;
    QRect screen;
};

class PromptPanelPlacement : public PromptPanelTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PromptPanelPlacement, RisesToTheBottomCentreOfTheScreenWithThePointer)
{
    QCursor::setPos(GetParam().pointer);
    showCard();
    const QRect& screen = GetParam().screen;
    const QRect start = panel.geometry();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.opacity(), 0.0);
    EXPECT_EQ(start.width(), PromptCardView::cardWidth);
    EXPECT_EQ(start.center().x(), screen.center().x());
    EXPECT_EQ(start.bottom() + 1, screen.bottom() + 1 - PromptPanel::bottomMargin + PromptPanel::slideDistance);

    clock->advance(PromptPanel::entryDuration / 2);
    EXPECT_GT(panel.opacity(), 0.0);
    EXPECT_LT(panel.geometry().y(), start.y());

    finishSlide();
    EXPECT_EQ(panel.opacity(), 1.0);
    EXPECT_EQ(panel.geometry(), start.translated(0, -PromptPanel::slideDistance));
    EXPECT_FALSE(panel.isSliding());
}

INSTANTIATE_TEST_SUITE_P(Pointers, PromptPanelPlacement,
                         testing::Values(PlacementCase{"OnThePrimary", {400, 300}, leftScreen},
                                         PlacementCase{"OnTheSecondScreen", {1500, 900}, rightScreen},
                                         PlacementCase{"OnTheSecondScreensLeftEdge", {800, 0}, rightScreen},
                                         PlacementCase{"BelowThePrimaryOnNoScreen", {100, 800}, leftScreen}),
                         [](const testing::TestParamInfo<PlacementCase>& testCase) { return std::string(testCase.param.name); });

TEST(PromptPanelFrame, SitsAboveTheBottomOfTheAvailableAreaAndIsHeldBelowItsTop)
{
    // A screen whose bottom 40 px belong to a desktop panel.
    const QRect screen(1920, 0, 1920, 1080);
    const QRect available(1920, 0, 1920, 1040);
    EXPECT_EQ(PromptPanel::targetFrame(screen, available, QSize(280, 150)), QRect(2740, 1040 - 52 - 150, 280, 150));
    const int cap = 1040 - 2 * 52;
    EXPECT_EQ(PromptPanel::targetFrame(screen, available, QSize(280, 5000)), QRect(2740, 52, 280, cap));
}

struct LengthCase {
    const char* name;
    int sentences;
    bool scrolls;
};

class PromptPanelMessageLength : public PromptPanelTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(PromptPanelMessageLength, KeepsTheWidthGrowsInHeightUpToTheCapThenScrollsWithTheButtonsInView)
{
    showCard(QStringLiteral("短訊息"));
    finishSlide();
    const int shortHeight = panel.height();

    showCard(longMessage(GetParam().sentences));
    finishSlide();
    const PromptCardView* card = panel.card();
    const int cap = PromptPanel::maximumHeight(leftScreen);
    EXPECT_EQ(panel.width(), PromptCardView::cardWidth);
    EXPECT_GT(panel.height(), shortHeight);
    EXPECT_LE(panel.height(), cap);
    EXPECT_EQ(panel.geometry().bottom() + 1, leftScreen.bottom() + 1 - PromptPanel::bottomMargin);
    EXPECT_EQ(panel.height() == cap, GetParam().scrolls);
    EXPECT_EQ(card->messageView()->verticalScrollBar()->maximum() > 0, GetParam().scrolls);
    EXPECT_TRUE(card->messageView()->isVisible());
    for (QWidget* button : {static_cast<QWidget*>(card->actionButton()), static_cast<QWidget*>(card->secondaryButton()),
                            static_cast<QWidget*>(card->dismissButton())}) {
        const QRect inPanel(button->mapTo(&panel, QPoint(0, 0)), button->size());
        EXPECT_TRUE(panel.rect().contains(inPanel)) << inPanel.x() << "," << inPanel.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, PromptPanelMessageLength,
                         testing::Values(LengthCase{"AFewLines", 3, false}, LengthCase{"TallerThanTheScreen", 60, true}),
                         [](const testing::TestParamInfo<LengthCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PromptPanelTest, AWordLongerThanALineStaysInsideTheCard)
{
    showCard(QStringLiteral("https://vantu.app/") + QString(120, u'x'));
    finishSlide();
    EXPECT_EQ(panel.width(), PromptCardView::cardWidth);
    const QTextEdit* message = panel.card()->messageView();
    EXPECT_LE(message->document()->idealWidth(), message->viewport()->width());
    EXPECT_LE(message->mapTo(&panel, QPoint(message->width(), 0)).x(), PromptCardView::cardWidth - 16);
    EXPECT_EQ(message->verticalScrollBar()->maximum(), 0);
}

struct ButtonCase {
    const char* name;
    PromptCardButton* (PromptCardView::*button)() const;
    int actions;
    int secondaryActions;
};

class PromptPanelButtons : public PromptPanelTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(PromptPanelButtons, RunTheirOwnActionThenSlideOutAndReportTheDismissalOnce)
{
    showCard();
    finishSlide();
    const QRect shown = panel.geometry();
    click((panel.card()->*GetParam().button)());
    EXPECT_EQ(actions, GetParam().actions);
    EXPECT_EQ(secondaryActions, GetParam().secondaryActions);
    EXPECT_TRUE(panel.isSliding());
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(dismissals, 0);

    clock->advance(PromptPanel::exitDuration / 2);
    EXPECT_GT(panel.geometry().y(), shown.y());
    EXPECT_LT(panel.opacity(), 1.0);
    EXPECT_EQ(dismissals, 0);

    finishSlide();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.opacity(), 0.0);
    EXPECT_EQ(panel.geometry(), shown.translated(0, PromptPanel::slideDistance));
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(panel.onAction());
    EXPECT_FALSE(panel.onSecondaryAction());
    EXPECT_EQ(actions, GetParam().actions);
    EXPECT_EQ(secondaryActions, GetParam().secondaryActions);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PromptPanelButtons,
                         testing::Values(ButtonCase{"Primary", &PromptCardView::actionButton, 1, 0},
                                         ButtonCase{"Secondary", &PromptCardView::secondaryButton, 0, 1},
                                         ButtonCase{"Close", &PromptCardView::dismissButton, 0, 0}),
                         [](const testing::TestParamInfo<ButtonCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PromptPanelTest, APrimaryActionThatDismissesItselfEndsInTwoDismissals)
{
    panel.show(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("OK"), [this] {
        ++actions;
        panel.dismiss();
    });
    finishSlide();
    click(panel.card()->actionButton());
    EXPECT_EQ(actions, 1);
    finishSlide();
    EXPECT_EQ(dismissals, 2);
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PromptPanelTest, APrimaryActionThatShowsTheNextCardReplacesTheCardBeingPressed)
{
    // The card whose button runs the action is replaced from inside that action; the press then
    // ends with the dismissal the primary button always makes.
    int nextActions = 0;
    panel.show(QStringLiteral("first"), QStringLiteral("m"), QStringLiteral("Next"), [&] {
        ++actions;
        panel.show(QStringLiteral("second"), QStringLiteral("m"), QStringLiteral("OK"), [&] { ++nextActions; });
    });
    finishSlide();
    click(panel.card()->actionButton());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(panel.card()->titleLabel()->text(), QStringLiteral("second"));
    finishSlide();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(nextActions, 0);
    EXPECT_EQ(dismissals, 1);
}

struct SecondaryCase {
    const char* name;
    std::optional<QString> label;
    bool hasAction;
    bool buttonShown;
};

class PromptPanelSecondary : public PromptPanelTest, public testing::WithParamInterface<SecondaryCase> {};

TEST_P(PromptPanelSecondary, ShowsOnlyWithBothLabelAndActionAndAGivenActionIsKeptUntilTheDismissal)
{
    const SecondaryCase& c = GetParam();
    std::function<void()> secondary;
    if (c.hasAction)
        secondary = [this] { ++secondaryActions; };
    panel.show(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("OK"), [] {}, c.label, secondary);
    EXPECT_EQ(panel.card()->secondaryButton() != nullptr, c.buttonShown);
    EXPECT_EQ(bool(panel.onSecondaryAction()), c.hasAction);
    panel.dismiss();
    finishSlide();
    EXPECT_FALSE(panel.onSecondaryAction());
    EXPECT_EQ(secondaryActions, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Secondaries, PromptPanelSecondary,
    testing::Values(SecondaryCase{"LabelAndAction", QStringLiteral("稍後"), true, true},
                    SecondaryCase{"LabelWithoutAction", QStringLiteral("稍後"), false, false},
                    SecondaryCase{"ActionWithoutLabel", std::nullopt, true, false},
                    SecondaryCase{"Neither", std::nullopt, false, false}),
    [](const testing::TestParamInfo<SecondaryCase>& testCase) { return std::string(testCase.param.name); });

struct SoundCase {
    const char* name;
    std::optional<bool> enableSoundEffects;
    QList<Effect> expected;
};

class PromptPanelSound : public PromptPanelTest, public testing::WithParamInterface<SoundCase> {};

TEST_P(PromptPanelSound, PlaysTheErrorSoundOnlyWhenSoundEffectsAreOn)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (GetParam().enableSoundEffects)
        SettingsKeys::enableSoundEffects.set(defaults, *GetParam().enableSoundEffects);
    else
        SettingsKeys::enableSoundEffects.remove(defaults);
    showCard();
    EXPECT_EQ(sounds, GetParam().expected);
    SettingsKeys::enableSoundEffects.remove(defaults);
}

INSTANTIATE_TEST_SUITE_P(Settings, PromptPanelSound,
                         testing::Values(SoundCase{"On", true, {Effect::error}}, SoundCase{"Off", false, {}},
                                         SoundCase{"Unset", std::nullopt, {}}),
                         [](const testing::TestParamInfo<SoundCase>& testCase) { return std::string(testCase.param.name); });

struct OvertakeCase {
    const char* name;
    std::chrono::milliseconds dismissalRan;
};

class PromptPanelShowDuringDismissal : public PromptPanelTest, public testing::WithParamInterface<OvertakeCase> {};

TEST_P(PromptPanelShowDuringDismissal, TheNewCardStaysWithWorkingButtons)
{
    showCard();
    finishSlide();
    panel.dismiss();
    clock->advance(GetParam().dismissalRan);

    int newActions = 0;
    panel.show(QStringLiteral("new"), QStringLiteral("m"), QStringLiteral("OK"), [&] { ++newActions; });
    finishSlide();
    clock->advance(PromptPanel::exitDuration * 2);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.opacity(), 1.0);
    EXPECT_TRUE(panel.onAction());
    EXPECT_EQ(dismissals, 0);

    click(panel.card()->actionButton());
    EXPECT_EQ(newActions, 1);
    EXPECT_EQ(actions, 0);
    finishSlide();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(dismissals, 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, PromptPanelShowDuringDismissal,
                         testing::Values(OvertakeCase{"AtOnce", 0ms}, OvertakeCase{"HalfWay", PromptPanel::exitDuration / 2},
                                         OvertakeCase{"AFrameBeforeTheEnd", PromptPanel::exitDuration - 16ms}),
                         [](const testing::TestParamInfo<OvertakeCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PromptPanelTest, WithoutACompositorTheWindowIsCutToTheCardAndOnlyMoves)
{
    FloatingWindow::setCompositingOverride(false);
    showCard();
    EXPECT_FALSE(panel.isTranslucent());
    EXPECT_FALSE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(panel.windowOpacity(), 1.0);
    clock->advance(PromptPanel::entryDuration / 2);
    EXPECT_EQ(panel.windowOpacity(), 1.0);
    finishSlide();
    const QRegion mask = panel.mask();
    EXPECT_TRUE(mask.contains(panel.rect().center()));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(panel.width() - 1, panel.height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(PromptCardView::cornerRadius, 0)));

    panel.dismiss();
    clock->advance(PromptPanel::exitDuration / 2);
    EXPECT_EQ(panel.windowOpacity(), 1.0);
    EXPECT_TRUE(panel.isVisible());
    finishSlide();
    EXPECT_FALSE(panel.isVisible());

    // A compositor that starts later gives the next card an alpha channel and no mask.
    FloatingWindow::setCompositingOverride(true);
    showCard();
    EXPECT_TRUE(panel.isTranslucent());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel.mask().isEmpty());
    EXPECT_EQ(panel.windowOpacity(), 0.0);
}

TEST_F(PromptPanelTest, TheOwnersDismissalCallbackStaysAcrossCards)
{
    for (int round = 1; round <= 2; ++round) {
        showCard();
        finishSlide();
        click(panel.card()->dismissButton());
        finishSlide();
        EXPECT_EQ(dismissals, round);
    }
}

TEST_F(PromptPanelTest, PanelGoneBeforeItsDismissalEndsCallsNothing)
{
    auto doomed = std::make_unique<PromptPanel>([](Effect) {});
    doomed->setOnDismissed([this] { ++dismissals; });
    doomed->show(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("OK"), [this] { ++actions; });
    finishSlide();
    click(doomed->card()->actionButton());
    doomed.reset();
    finishSlide();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(PromptPanelTest, ScreenshotsOfALongMessageWithBothButtonsPlainAndHovered)
{
    panel.show(QStringLiteral("無法貼上，已複製到剪貼簿"), longMessage(4) + QStringLiteral(" <b>not bold</b>"),
               QStringLiteral("複製"), [] {}, QStringLiteral("關閉"), [] {});
    finishSlide();
    PromptCardView* card = panel.card();
    EXPECT_TRUE(card->messageView()->toPlainText().endsWith(QStringLiteral("<b>not bold</b>")));
    EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(test::saveScreenshot(panel, QStringLiteral("prompt-card-long-message")).isEmpty());

    PromptCardButton* primary = card->actionButton();
    QEnterEvent enter(QPointF(primary->rect().center()), QPointF(primary->mapToGlobal(primary->rect().center())),
                      QPointF(primary->mapToGlobal(primary->rect().center())));
    QCoreApplication::sendEvent(primary, &enter);
    EXPECT_TRUE(card->isActionHovered());
    EXPECT_FALSE(card->isSecondaryHovered());
    EXPECT_EQ(primary->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(test::saveScreenshot(panel, QStringLiteral("prompt-card-primary-hovered")).isEmpty());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(primary, &leave);
    EXPECT_FALSE(card->isActionHovered());

    PromptCardButton* close = card->dismissButton();
    QEnterEvent enterClose(QPointF(close->rect().center()), QPointF(close->mapToGlobal(close->rect().center())),
                           QPointF(close->mapToGlobal(close->rect().center())));
    QCoreApplication::sendEvent(close, &enterClose);
    PromptCardButton* secondary = card->secondaryButton();
    QEnterEvent enterSecondary(QPointF(secondary->rect().center()),
                               QPointF(secondary->mapToGlobal(secondary->rect().center())),
                               QPointF(secondary->mapToGlobal(secondary->rect().center())));
    QCoreApplication::sendEvent(secondary, &enterSecondary);
    EXPECT_TRUE(card->isDismissHovered());
    EXPECT_TRUE(card->isSecondaryHovered());
    EXPECT_FALSE(test::saveScreenshot(panel, QStringLiteral("prompt-card-close-and-secondary-hovered")).isEmpty());

    showCard(longMessage(60));
    finishSlide();
    EXPECT_FALSE(test::saveScreenshot(panel, QStringLiteral("prompt-card-scrolling-message")).isEmpty());
}

} // namespace
} // namespace vantu
