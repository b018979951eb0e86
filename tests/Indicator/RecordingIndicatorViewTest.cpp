#include "Indicator/CapsuleButton.h"
#include "Indicator/IndicatorTooltip.h"
#include "Indicator/LocalizedRecordingIndicator.h"
#include "Indicator/MicrophoneLabel.h"
#include "Indicator/ModeLabel.h"
#include "Indicator/RecordingIndicatorView.h"
#include "Indicator/RecordingIndicatorViewModel.h"
#include "Indicator/ShimmerEffect.h"
#include "Indicator/SoundWaveNSView.h"
#include "Indicator/SoundWaveView.h"

#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include <cmath>

namespace vantu {
namespace {

using namespace std::chrono_literals;

// The indicator on a desktop-coloured backdrop, shown in an offscreen window so that the pointer and
// clicks find their way through the widget tree as they would on screen.
class RecordingIndicatorViewTest : public testing::Test {
protected:
    static constexpr int margin = 24;

    void SetUp() override
    {
        backdrop.setAutoFillBackground(true);
        backdrop.setPalette(Theme::lightPalette());
        indicator = new LocalizedRecordingIndicator(&model, &backdrop);
        indicator->setGeometry(margin, margin, RecordingIndicatorView::contentWidth,
                               RecordingIndicatorView::contentHeight);
        backdrop.resize(RecordingIndicatorView::contentWidth + 2 * margin,
                        RecordingIndicatorView::contentHeight + 2 * margin);
        backdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
        view = indicator->view();
    }

    void TearDown() override
    {
        SettingsKeys::alwaysListening.remove(UserDefaults::standard());
        SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    }

    void recordWith(std::optional<QString> microphone, std::optional<QString> mode, bool bluetooth = false)
    {
        model.setMicrophoneName(std::move(microphone));
        model.setIsBluetoothMicrophone(bluetooth);
        model.setModeName(std::move(mode));
        model.setState(RecordingState::recording());
        model.setWaveRevealed(true);
        model.revealMicLabel(true);
        model.revealModeLabel(true);
        // The chips fade in over 0.6 s.
        ASSERT_TRUE(test::waitUntil([&] { return !view->microphoneLabel()->isFading() && !view->modeLabel()->isFading(); }));
    }

    // Where a point of the view lies in the window.
    QPoint inWindow(QPoint inView) const { return view->mapTo(&backdrop, inView); }
    QPoint centreOf(const QWidget* child) const { return inWindow(child->geometry().center()); }
    void moveTo(QPoint inViewPoint) { QTest::mouseMove(backdrop.windowHandle(), inWindow(inViewPoint)); }
    void clickAt(QPoint inViewPoint)
    {
        QTest::mouseClick(backdrop.windowHandle(), Qt::LeftButton, {}, inWindow(inViewPoint));
    }

    // Saves the window on a light and on a dark desktop.
    void shoot(const QString& name)
    {
        for (const bool dark : {false, true}) {
            backdrop.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
            const QString path = test::saveScreenshot(backdrop, QStringLiteral("indicator-%1-%2").arg(name, dark ? "dark" : "light"));
            EXPECT_FALSE(path.isEmpty()) << name.toStdString();
        }
        backdrop.setPalette(Theme::lightPalette());
    }

    test::ScopedTestClock clock;
    RecordingIndicatorViewModel model;
    QWidget backdrop;
    LocalizedRecordingIndicator* indicator = nullptr;
    RecordingIndicatorView* view = nullptr;
};

TEST_F(RecordingIndicatorViewTest, IdleDrawsNothing)
{
    model.setMicrophoneName(QStringLiteral("USB Mic"));
    model.setModeName(QStringLiteral("郵件"));
    model.revealMicLabel(true);
    EXPECT_FALSE(view->hasCapsule());
    for (const QWidget* child : view->findChildren<QWidget*>())
        EXPECT_FALSE(child->isVisible()) << child->metaObject()->className();
    const QImage image = view->grab().toImage();
    bool anyPainted = false;
    for (int y = 0; y < image.height() && !anyPainted; ++y)
        for (int x = 0; x < image.width() && !anyPainted; ++x)
            anyPainted = qAlpha(image.pixel(x, y)) != 0;
    EXPECT_FALSE(anyPainted);
}

TEST_F(RecordingIndicatorViewTest, RecordingStacksMicrophoneChipModeChipAndCapsule)
{
    recordWith(QStringLiteral("MacBook Pro 麥克風"), QStringLiteral("郵件"));
    const QRect capsule = view->capsuleRect();
    EXPECT_EQ(capsule.bottom() + 1, RecordingIndicatorView::contentHeight);
    EXPECT_EQ(capsule.size(), QSize(8 + 20 + 5 + 67 + 5 + 20 + 8, 30));
    EXPECT_NEAR(capsule.left() + capsule.width() / 2.0, RecordingIndicatorView::contentWidth / 2.0, 1);
    const QRect mode = view->modeLabel()->geometry();
    const QRect microphone = view->microphoneLabel()->geometry();
    ASSERT_TRUE(view->modeLabel()->isVisible());
    ASSERT_TRUE(view->microphoneLabel()->isVisible());
    EXPECT_EQ(capsule.top() - (mode.bottom() + 1), 6);
    EXPECT_EQ(mode.top() - (microphone.bottom() + 1), 6);
    EXPECT_NEAR(mode.center().x(), capsule.center().x(), 1);
    EXPECT_NEAR(microphone.center().x(), capsule.center().x(), 1);
    // The meter slot holds the model's one meter.
    EXPECT_EQ(view->meterSlot()->geometry(), view->middleRect());
    EXPECT_EQ(view->middleRect().size(), QSize(67, 20));
    EXPECT_EQ(view->meterSlot()->nsView(), model.soundWaveView());
    EXPECT_EQ(model.soundWaveView()->size(), QSize(67, 20));
    for (float level : {0.9f, 0.7f, 0.8f})
        model.soundWaveView()->update(level);
    clock->advance(100ms);
    shoot(QStringLiteral("recording-chips"));

    // Without names there are no chips; the capsule stays where it was.
    model.setMicrophoneName(std::nullopt);
    model.setModeName(std::nullopt);
    EXPECT_FALSE(view->modeLabel()->isVisible());
    EXPECT_FALSE(view->microphoneLabel()->isVisible());
    EXPECT_EQ(view->capsuleRect(), capsule);
    shoot(QStringLiteral("recording"));

    // Folded, the meter slot takes no room and the meter no updates.
    model.setWaveRevealed(false);
    EXPECT_EQ(view->capsuleRect().width(), 66);
    EXPECT_FALSE(view->meterSlot()->isVisible());
    const double noiseTime = model.soundWaveView()->noiseTime();
    model.soundWaveView()->update(1.0f);
    EXPECT_EQ(model.soundWaveView()->noiseTime(), noiseTime);
}

TEST_F(RecordingIndicatorViewTest, ProcessingKeepsTheRowAndSweepsTheBand)
{
    recordWith(QStringLiteral("USB Mic"), QStringLiteral("郵件"));
    const QRect recordingCapsule = view->capsuleRect();
    const QRect cancelSlot = view->cancelButton()->slotGeometry();
    const QRect confirmSlot = view->confirmButton()->slotGeometry();

    model.setState(RecordingState::processing());
    EXPECT_EQ(view->middleText(), QStringLiteral("處理中"));
    EXPECT_GE(view->middleRect().width(), 67);
    EXPECT_EQ(view->middleRect().height(), 20);
    EXPECT_EQ(view->capsuleRect(), recordingCapsule);
    EXPECT_EQ(view->cancelButton()->slotGeometry(), cancelSlot);
    EXPECT_EQ(view->confirmButton()->slotGeometry(), confirmSlot);
    EXPECT_TRUE(view->confirmButton()->isVisible());
    EXPECT_TRUE(view->confirmButton()->isInvisible());
    EXPECT_FALSE(view->modeLabel()->isVisible());
    EXPECT_FALSE(view->microphoneLabel()->isVisible());
    EXPECT_FALSE(view->meterSlot()->isVisible());

    // The band runs 0 → 1 in 1.2 s and back again.
    ASSERT_NE(view->shimmer(), nullptr);
    EXPECT_EQ(view->shimmer()->phase(), 0.0);
    clock->advance(600ms);
    EXPECT_NEAR(view->shimmer()->phase(), 0.5, 1e-3);
    shoot(QStringLiteral("processing"));
    clock->advance(600ms);
    EXPECT_NEAR(view->shimmer()->phase(), 1.0, 1e-3);
    clock->advance(300ms);
    const double goingBack = view->shimmer()->phase();
    EXPECT_LT(goingBack, 1.0);
    EXPECT_GT(goingBack, 0.5);
    clock->advance(900ms);
    EXPECT_NEAR(view->shimmer()->phase(), 0.0, 1e-3);

    // The invisible confirm button takes no click.
    int confirms = 0;
    model.setOnConfirm([&] { ++confirms; });
    clickAt(confirmSlot.center());
    EXPECT_EQ(confirms, 0);

    // Folded: no text, no room for it, the buttons keep their 20 px places.
    model.setWaveRevealed(false);
    EXPECT_TRUE(view->middleText().isEmpty());
    EXPECT_EQ(view->middleRect().width(), 0);
    EXPECT_EQ(view->capsuleRect().width(), 66);
    EXPECT_EQ(view->confirmButton()->slotGeometry().left() - (view->cancelButton()->slotGeometry().right() + 1), 10);

    // Leaving processing drops the band; coming back starts it at 0.
    model.setState(RecordingState::recording());
    EXPECT_EQ(view->shimmer(), nullptr);
    EXPECT_FALSE(view->confirmButton()->isInvisible());
    model.setState(RecordingState::processing());
    ASSERT_NE(view->shimmer(), nullptr);
    EXPECT_EQ(view->shimmer()->phase(), 0.0);
}

TEST_F(RecordingIndicatorViewTest, AHostDrivesTheUnfoldingOfTheMiddlePartWay)
{
    recordWith(QStringLiteral("USB Mic"), QStringLiteral("郵件"));
    const int foldedWidth = 8 + 20 + 5 + 5 + 20 + 8;
    view->setRevealFollowsModel(false);
    EXPECT_EQ(view->revealProgress(), 1.0);
    // The host's animation, not the model, moves it now.
    model.setWaveRevealed(false);
    EXPECT_EQ(view->capsuleRect().width(), foldedWidth + 67);

    for (const RecordingState& state : {RecordingState::recording(), RecordingState::processing()}) {
        model.setState(state);
        view->setRevealProgress(1.0);
        const int fullWidth = view->middleRect().width();
        EXPECT_GE(fullWidth, 67);
        const bool recording = state == RecordingState::recording();
        for (const double progress : {0.0, 0.25, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << (recording ? "recording " : "processing ") << progress);
            view->setRevealProgress(progress);
            const int middleWidth = static_cast<int>(std::lround(fullWidth * progress));
            EXPECT_EQ(view->middleRect().width(), middleWidth);
            EXPECT_EQ(view->capsuleRect().width(), foldedWidth + middleWidth);
            EXPECT_EQ(view->confirmButton()->slotGeometry().left(),
                      view->cancelButton()->slotGeometry().right() + 1 + 5 + middleWidth + 5);
            EXPECT_EQ(view->meterSlot()->isVisible(), recording && progress > 0.0);
            EXPECT_EQ(view->middleText().isEmpty(), recording || progress == 0.0);
            if (recording) {
                EXPECT_EQ(model.soundWaveView()->width(), middleWidth);
            }
        }
        view->setRevealProgress(0.5);
        shoot(QStringLiteral("%1-half-unfolded").arg(recording ? "recording" : "processing"));
    }

    // Left to itself again, the view follows the model at once.
    view->setRevealFollowsModel(true);
    EXPECT_EQ(view->revealProgress(), 0.0);
    model.setWaveRevealed(true);
    EXPECT_EQ(view->revealProgress(), 1.0);
}

TEST_F(RecordingIndicatorViewTest, PromptShowsTheTitleOnly)
{
    model.setMicrophoneName(QStringLiteral("USB Mic"));
    model.setModeName(QStringLiteral("郵件"));
    model.revealMicLabel(true);
    model.setState(RecordingState::prompt(QStringLiteral("需要輔助使用權限"), QStringLiteral("快捷鍵與文字插入需要此權限"),
                                          QStringLiteral("前往設定")));
    EXPECT_EQ(view->middleText(), QStringLiteral("需要輔助使用權限"));
    EXPECT_GE(view->middleRect().width(), 67);
    EXPECT_GE(view->middleRect().height(), 20);
    EXPECT_TRUE(view->closeButton()->isVisible());
    EXPECT_TRUE(view->signInButton()->isVisible());
    EXPECT_FALSE(view->cancelButton()->isVisible());
    EXPECT_FALSE(view->microphoneLabel()->isVisible());
    // The trailing button reads "登入" whatever the prompt's action is.
    EXPECT_EQ(view->signInButton()->tooltip()->text(), QStringLiteral("登入"));
    EXPECT_EQ(view->closeButton()->tooltip()->text(), QStringLiteral("關閉"));
    shoot(QStringLiteral("prompt"));
}

TEST_F(RecordingIndicatorViewTest, ErrorIsOneRedLineWithoutChipsOrButtons)
{
    recordWith(QStringLiteral("USB Mic"), QStringLiteral("郵件"));
    model.setState(RecordingState::error(QStringLiteral("網路連線中斷")));
    EXPECT_EQ(view->middleText(), QStringLiteral("網路連線中斷"));
    for (const QWidget* child : view->findChildren<QWidget*>())
        EXPECT_FALSE(child->isVisible()) << child->metaObject()->className();
    const QImage image = view->grab().toImage();
    const QColor centre = image.pixelColor(view->capsuleRect().left() + 4, view->capsuleRect().center().y());
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 100);
    shoot(QStringLiteral("error"));

    // A message longer than the window stays on one line and inside it.
    model.setState(RecordingState::error(QString(200, QChar(u'長'))));
    EXPECT_LE(view->capsuleRect().width(), RecordingIndicatorView::contentWidth);
    EXPECT_GE(view->capsuleRect().left(), 0);
    EXPECT_TRUE(view->middleText().endsWith(QChar(0x2026)));
    EXPECT_LT(view->capsuleRect().height(), 40);
}

TEST_F(RecordingIndicatorViewTest, TextThatLooksLikeMarkupIsDrawnAsItIs)
{
    const QString markup = QStringLiteral("<b>x</b>");
    model.setState(RecordingState::error(markup));
    const QFontMetrics metrics([&] {
        QFont font = view->font();
        font.setPixelSize(11);
        font.setWeight(QFont::Medium);
        return font;
    }());
    EXPECT_EQ(view->middleText(), markup);
    EXPECT_EQ(view->middleRect().width(), metrics.horizontalAdvance(markup));

    recordWith(markup, QStringLiteral("x"));
    const int plainWidth = view->modeLabel()->width();
    model.setModeName(markup);
    EXPECT_EQ(view->modeLabel()->texts().first(), markup);
    EXPECT_NEAR(view->modeLabel()->width() - plainWidth,
                metrics.horizontalAdvance(markup) - metrics.horizontalAdvance(QStringLiteral("x")), 2);
    EXPECT_EQ(view->microphoneLabel()->name(), markup);
}

struct MicrophoneCase {
    const char* name;
    bool bluetooth;
    bool alwaysListening;
    const char* icon;
    bool warning;
};

class RecordingIndicatorMicrophone : public RecordingIndicatorViewTest,
                                     public testing::WithParamInterface<MicrophoneCase> {};

TEST_P(RecordingIndicatorMicrophone, GlyphAndWarningFollowTheDevice)
{
    const MicrophoneCase& c = GetParam();
    SettingsKeys::alwaysListening.set(UserDefaults::standard(), c.alwaysListening);
    recordWith(QStringLiteral("AirPods Pro"), std::nullopt, c.bluetooth);
    MicrophoneLabel* chip = view->microphoneLabel();
    EXPECT_EQ(chip->icon(), QLatin1String(c.icon));
    EXPECT_EQ(chip->showWarning(), c.warning);
    if (!c.warning)
        return;

    // Hovering the warning shows the advice 32 px above the chip at once; leaving hides it at once.
    const QPoint warning = chip->mapTo(view, chip->warningRect().center().toPoint());
    moveTo(warning);
    ASSERT_TRUE(chip->isWarningHovered());
    IndicatorTooltip* advice = chip->advice();
    EXPECT_TRUE(advice->isVisible());
    EXPECT_EQ(advice->text(), QStringLiteral("藍牙耳機建議開啟「麥克風待命」以消除錄音延遲"));
    EXPECT_EQ(advice->geometry().top(), chip->geometry().top() - 32);
    EXPECT_NEAR(advice->geometry().center().x(), chip->geometry().center().x(), 1);
    EXPECT_EQ(advice->presentedOpacity(), 1.0);
    shoot(QStringLiteral("bluetooth-advice"));
    moveTo(chip->geometry().topLeft() + QPoint(4, 4));
    EXPECT_FALSE(advice->isVisible());

    // Turning the microphone standby on takes the warning away at once.
    SettingsKeys::alwaysListening.set(UserDefaults::standard(), true);
    EXPECT_FALSE(chip->showWarning());
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingIndicatorMicrophone,
                         testing::Values(MicrophoneCase{"BluetoothNotListening", true, false, "airpods", true},
                                         MicrophoneCase{"BluetoothListening", true, true, "airpods", false},
                                         MicrophoneCase{"Wired", false, false, "mic.fill", false}),
                         [](const testing::TestParamInfo<MicrophoneCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

TEST_F(RecordingIndicatorViewTest, HoveringCancelGrowsItAndShowsItsTooltip)
{
    recordWith(std::nullopt, std::nullopt);
    CapsuleButton* cancel = view->cancelButton();
    EXPECT_EQ(cancel->circleOpacity(), 0.12);
    EXPECT_EQ(cancel->glyphOpacity(), 0.85);
    EXPECT_EQ(cancel->presentedScale(), 1.0);
    EXPECT_FALSE(cancel->tooltip()->isVisible());

    moveTo(cancel->slotGeometry().center());
    ASSERT_TRUE(cancel->isHovered());
    ASSERT_TRUE(test::waitUntil([&] { return !cancel->isHoverAnimating(); }));
    EXPECT_DOUBLE_EQ(cancel->circleOpacity(), 0.35);
    EXPECT_DOUBLE_EQ(cancel->glyphOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(cancel->presentedScale(), 1.15);
    IndicatorTooltip* tooltip = cancel->tooltip();
    ASSERT_TRUE(tooltip->isVisible());
    EXPECT_EQ(tooltip->text(), QStringLiteral("取消"));
    EXPECT_DOUBLE_EQ(tooltip->presentedOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(tooltip->presentedScale(), 1.0);
    EXPECT_EQ(tooltip->geometry().top(), cancel->slotGeometry().top() - 24);
    EXPECT_NEAR(tooltip->geometry().center().x(), cancel->slotGeometry().center().x(), 1);
    // Above the capsule, not cut by it.
    EXPECT_LT(tooltip->geometry().bottom(), view->capsuleRect().top() + 6);
    shoot(QStringLiteral("cancel-hovered"));

    moveTo(view->capsuleRect().topLeft() - QPoint(30, 30));
    EXPECT_FALSE(cancel->isHovered());
    ASSERT_TRUE(test::waitUntil([&] { return !cancel->isHoverAnimating(); }));
    EXPECT_EQ(cancel->circleOpacity(), 0.12);
    EXPECT_FALSE(tooltip->isVisible());
}

TEST_F(RecordingIndicatorViewTest, PressesCallOnlyTheActionsThatAreSet)
{
    recordWith(QStringLiteral("USB Mic"), QStringLiteral("郵件"));
    // Nothing set: nothing happens.
    clickAt(view->cancelButton()->slotGeometry().center());
    clickAt(view->confirmButton()->slotGeometry().center());
    clickAt(view->modeLabel()->geometry().center());

    QStringList calls;
    model.setOnCancel([&] { calls << QStringLiteral("cancel"); });
    model.setOnConfirm([&] { calls << QStringLiteral("confirm"); });
    model.setOnModeLabelTap([&] { calls << QStringLiteral("mode"); });
    clickAt(view->cancelButton()->slotGeometry().center());
    clickAt(view->confirmButton()->slotGeometry().center());
    clickAt(view->modeLabel()->geometry().center());
    // The microphone chip is no button.
    clickAt(view->microphoneLabel()->geometry().center());
    EXPECT_EQ(calls, (QStringList{"cancel", "confirm", "mode"}));

    // A hidden mode chip is transparent and takes no click; it fades out.
    calls.clear();
    model.hideModeLabel();
    EXPECT_TRUE(view->modeLabel()->isVisible());
    EXPECT_FALSE(view->modeLabel()->chipVisible());
    clickAt(view->modeLabel()->geometry().center());
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return !view->modeLabel()->isFading(); }));
    EXPECT_EQ(view->modeLabel()->presentedOpacity(), 0.0);

    // The prompt's own pair calls the same two actions.
    model.setState(RecordingState::prompt(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("a")));
    clickAt(view->closeButton()->slotGeometry().center());
    clickAt(view->signInButton()->slotGeometry().center());
    EXPECT_EQ(calls, (QStringList{"cancel", "confirm"}));
}

TEST_F(RecordingIndicatorViewTest, ManualOverrideShowsBetweenNameAndChevron)
{
    recordWith(std::nullopt, QStringLiteral("郵件"));
    ModeLabel* chip = view->modeLabel();
    const int automaticWidth = chip->width();
    EXPECT_EQ(chip->texts(), (QStringList{"郵件"}));
    model.setModeIsManualOverride(true);
    EXPECT_EQ(chip->texts(), (QStringList{"郵件", "· 手動"}));
    EXPECT_GT(chip->width(), automaticWidth);
    EXPECT_NEAR(chip->geometry().center().x(), view->capsuleRect().center().x(), 1);
    shoot(QStringLiteral("recording-manual-mode"));
}

TEST_F(RecordingIndicatorViewTest, TextsFollowTheSpeechLanguage)
{
    recordWith(QStringLiteral("AirPods"), QStringLiteral("郵件"), true);
    model.setModeIsManualOverride(true);
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en-US"));
    EXPECT_EQ(view->cancelButton()->tooltip()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(view->confirmButton()->tooltip()->text(), QStringLiteral("Finish and insert"));
    EXPECT_EQ(view->modeLabel()->texts().last(), QStringLiteral("· Manual"));
    EXPECT_TRUE(view->microphoneLabel()->advice()->text().startsWith(QStringLiteral("For Bluetooth")));
    model.setState(RecordingState::processing());
    EXPECT_EQ(view->middleText(), QStringLiteral("Processing"));

    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("ja"));
    EXPECT_EQ(view->cancelButton()->tooltip()->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(view->middleText(), QStringLiteral("処理中"));
    // Names from the model are never looked up.
    model.setState(RecordingState::recording());
    EXPECT_EQ(view->modeLabel()->texts().first(), QStringLiteral("郵件"));
}

} // namespace
} // namespace vantu
