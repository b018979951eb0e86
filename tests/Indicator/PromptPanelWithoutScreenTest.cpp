// The prompt card on a display with no screen at all (the offscreen platform configured without
// one).
#include "Indicator/PromptPanel.h"

#include "Foundation/SettingsKeys.h"
#include "Indicator/ScreenWithMouse.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace vantu {
namespace {

using namespace std::chrono_literals;

const bool noScreens = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VANTU_TEST_DATA_DIR "/Indicator/no-screens.json");
    return true;
}();

TEST(PromptPanelWithoutScreen, ShowsNothingPlaysNothingAndKeepsTheActionsUntilTheNextDismissal)
{
    ASSERT_TRUE(noScreens);
    ASSERT_TRUE(QGuiApplication::screens().isEmpty());
    EXPECT_EQ(screenWithMouse(), nullptr);
    test::ScopedTestClock clock;
    SettingsKeys::enableSoundEffects.set(UserDefaults::standard(), true);
    QList<SoundEffectPlayer::Effect> sounds;
    PromptPanel panel([&](SoundEffectPlayer::Effect effect) { sounds.append(effect); });
    int dismissals = 0;
    panel.setOnDismissed([&] { ++dismissals; });

    panel.show(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("OK"), [] {}, QStringLiteral("later"), [] {});
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.isSliding());
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_TRUE(panel.onAction());
    EXPECT_TRUE(panel.onSecondaryAction());

    panel.dismiss();
    clock->advance(PromptPanel::exitDuration + 50ms);
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(panel.onAction());
    EXPECT_FALSE(panel.onSecondaryAction());
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace vantu
