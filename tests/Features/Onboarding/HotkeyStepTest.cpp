#include "Features/Onboarding/HotkeyStep.h"

#include "Dictation/PermissionManager.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingPermissionBadge.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/HotkeyRecorderView.h"
#include "Hotkeys/KeyboardDiagramView.h"
#include "Localization/Localized.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace vantu {
namespace {

constexpr auto tick = HotkeyStep::pollInterval;

class HotkeyStepTest : public testing::Test {
protected:
    HotkeyStepTest()
    {
        PermissionProbe::setShared(&m_probe);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        NotificationCenter::defaultCenter().addObserver(NotificationNames::onboardingAccessibilityGranted, &m_observer,
                                                        [this](const Notification&) { ++m_grantedPosts; });
    }
    ~HotkeyStepTest() override
    {
        PermissionProbe::setShared(nullptr);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
    }

    // The recorder and the hint settle at full strength once the spring has run (real animation).
    static bool settlesAtFullStrength(const HotkeyStep& step)
    {
        return test::waitUntil([&step] { return step.controlsOpacity() == 1.0; });
    }

    test::ScopedTestClock m_clock;
    FakePermissionProbe m_probe;
    QObject m_observer;
    int m_grantedPosts = 0;
};

TEST_F(HotkeyStepTest, TrustPresentWhenShownAnnouncesItOnceWithoutPolling)
{
    m_probe.setAccessibilityTrusted(true);
    HotkeyStep step;
    EXPECT_EQ(m_grantedPosts, 0) << "nothing is announced before the page is shown";
    step.show();
    EXPECT_EQ(m_grantedPosts, 1);
    EXPECT_TRUE(step.hotkeyMonitorStarted());
    EXPECT_FALSE(step.isPolling());
    EXPECT_EQ(m_clock->activeTimerCount(), 0);
    EXPECT_TRUE(step.accessibilityBadge()->granted());
    EXPECT_EQ(step.accessibilityBadge()->subtitle(), localized("已授權"));
    EXPECT_EQ(step.accessibilityBadge()->requestButton(), nullptr);
    EXPECT_TRUE(step.recorder()->isEnabled());
    EXPECT_EQ(step.controlsOpacity(), 1.0);

    // Shown again in the same life: announced already.
    step.hide();
    step.show();
    m_clock->advance(5 * tick);
    EXPECT_EQ(m_grantedPosts, 1);
}

TEST_F(HotkeyStepTest, TrustGrantedWhileShownTurnsTheStepReadyAtTheNextCheck)
{
    m_probe.setAccessibilityTrusted(false);
    HotkeyStep step;
    step.show();
    ASSERT_TRUE(step.isPolling());
    EXPECT_FALSE(step.accessibilityBadge()->granted());
    EXPECT_FALSE(step.recorder()->isEnabled());
    EXPECT_EQ(step.controlsOpacity(), HotkeyStep::dimmedOpacity);
    m_clock->advance(3 * tick);
    EXPECT_EQ(m_grantedPosts, 0) << "no trust, no announcement";
    EXPECT_TRUE(step.isPolling());

    m_probe.setAccessibilityTrusted(true);
    m_clock->advance(tick);
    EXPECT_TRUE(step.accessibilityGranted());
    EXPECT_TRUE(step.accessibilityBadge()->granted());
    EXPECT_EQ(step.accessibilityBadge()->requestButton(), nullptr);
    EXPECT_TRUE(step.recorder()->isEnabled());
    EXPECT_EQ(m_grantedPosts, 1);
    EXPECT_FALSE(step.isPolling());
    EXPECT_EQ(m_clock->activeTimerCount(), 0);
    EXPECT_TRUE(settlesAtFullStrength(step));

    m_clock->advance(10 * tick);
    EXPECT_EQ(m_grantedPosts, 1);
}

TEST_F(HotkeyStepTest, LeavingBeforeTrustStopsThePollAndReturningStartsOne)
{
    m_probe.setAccessibilityTrusted(false);
    HotkeyStep step;
    step.show();
    ASSERT_EQ(m_clock->activeTimerCount(), 1);
    step.hide();
    EXPECT_FALSE(step.isPolling());
    EXPECT_EQ(m_clock->activeTimerCount(), 0);

    // Trust arriving while the page is away is not announced by it.
    m_probe.setAccessibilityTrusted(true);
    m_clock->advance(10 * tick);
    EXPECT_EQ(m_grantedPosts, 0);
    EXPECT_FALSE(step.accessibilityGranted());

    m_probe.setAccessibilityTrusted(false);
    step.show();
    step.hide();
    step.show();
    EXPECT_EQ(m_clock->activeTimerCount(), 1) << "one poll per showing, never two";
    m_probe.setAccessibilityTrusted(true);
    m_clock->advance(tick);
    EXPECT_EQ(m_grantedPosts, 1);
    EXPECT_EQ(m_clock->activeTimerCount(), 0);
}

struct HighlightCase {
    const char* name;
    KeyShortcut shortcut;
    QSet<quint16> lit;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const HighlightCase& c, std::ostream* out)
{
    *out << c.name;
}

class HotkeyStepHighlight : public testing::TestWithParam<HighlightCase> {};

TEST_P(HotkeyStepHighlight, LightsTheModifierKeysAndTheKey)
{
    EXPECT_EQ(HotkeyStep::highlightedKeyCodes(GetParam().shortcut), GetParam().lit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeyStepHighlight,
    testing::Values(HighlightCase{"ModifierAndKey", {49, KeyShortcut::optionFlag, {58}}, {58, 49}},
                    HighlightCase{"FnAlone", {63, 0, {}}, {63}},
                    HighlightCase{"RightCtrlAlone", {62, 0, {}}, {62}},
                    HighlightCase{"TwoModifierKeys", {59, KeyShortcut::shiftFlag, {56}}, {59, 56}},
                    // Flags without key codes light nothing more: the picture shows keys, not flags.
                    HighlightCase{"FlagsOnly", {0, KeyShortcut::commandFlag, {}}, {0}}),
    [](const testing::TestParamInfo<HighlightCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(HotkeyStepTest, TheKeyboardFollowsAShortcutSavedWhileShown)
{
    KeyShortcut{49, KeyShortcut::controlFlag, {59}}.save();
    HotkeyStep step;
    step.show();
    EXPECT_EQ(step.keyboard()->highlightedKeyCodes(), (QSet<quint16>{59, 49}));

    const KeyShortcut saved{2, KeyShortcut::optionFlag | KeyShortcut::shiftFlag, {61, 60}};
    saved.save();
    EXPECT_EQ(step.shortcut(), saved);
    EXPECT_EQ(step.keyboard()->highlightedKeyCodes(), (QSet<quint16>{61, 60, 2}));
}

TEST_F(HotkeyStepTest, TheHintNamesThisPlatformsDefaultShortcut)
{
    HotkeyStep step;
    const QString hint = step.hintLabel()->text();
    for (const QString& part : KeyShortcut::defaultShortcut().displayParts())
        EXPECT_TRUE(hint.contains(part)) << hint.toStdString();
    EXPECT_FALSE(hint.contains(QStringLiteral("Option"))) << hint.toStdString();
    EXPECT_FALSE(hint.contains(QStringLiteral("%1"))) << hint.toStdString();
}

struct RequestCase {
    const char* name;
    // Without one, the badge says what to change instead of offering a button.
    bool hasSettingsPage;
};

void PrintTo(const RequestCase& c, std::ostream* out)
{
    *out << c.name;
}

class HotkeyStepRequest : public HotkeyStepTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(HotkeyStepRequest, AsksTheSystemOnEachPressOrExplainsWhereItCannot)
{
    const RequestCase& c = GetParam();
    m_probe.setAccessibilityTrusted(false);
    m_probe.setHasSettingsPages(c.hasSettingsPage);
    HotkeyStep step;
    step.resize(720, 440);
    step.show();
    OnboardingPermissionBadge* badge = step.accessibilityBadge();
    EXPECT_EQ(badge->subtitle(), !c.hasSettingsPage ? PermissionManager::accessibilityWithoutSettingsPageText()
                                                   : localized("快捷鍵需要此權限，請在系統設定中授權"));
    ASSERT_EQ(badge->requestButton() == nullptr, !c.hasSettingsPage);
    if (!c.hasSettingsPage)
        return;
    for (int press = 0; press < 2; ++press)
        QTest::mouseClick(badge->requestButton(), Qt::LeftButton, {}, badge->requestButton()->rect().center());
    EXPECT_EQ(m_probe.requests(), (QStringList{QStringLiteral("accessibility"), QStringLiteral("accessibility")}));
    EXPECT_EQ(m_grantedPosts, 0) << "asking is not being trusted";
    EXPECT_FALSE(step.accessibilityGranted());
    EXPECT_TRUE(step.isPolling());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotkeyStepRequest,
    testing::Values(RequestCase{"SystemWithSettingsPage", true},
                    RequestCase{"SystemWithoutSettingsPage", false}),
    [](const testing::TestParamInfo<RequestCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(HotkeyStepTest, RendersWaitingAndTrustedInLightAndDark)
{
    m_probe.setHasSettingsPages(false);
    for (const bool dark : {false, true}) {
        m_probe.setAccessibilityTrusted(false);
        HotkeyStep step;
        step.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        step.setAutoFillBackground(true);
        step.resize(720, 440);
        step.show();
        // Let the layout settle on the texts fitted to their widths.
        QCoreApplication::sendPostedEvents();
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_FALSE(test::saveScreenshot(step, QStringLiteral("onboarding-hotkey-waiting-") + scheme).isEmpty());
        m_probe.setAccessibilityTrusted(true);
        m_clock->advance(tick);
        ASSERT_TRUE(settlesAtFullStrength(step));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(test::saveScreenshot(step, QStringLiteral("onboarding-hotkey-trusted-") + scheme).isEmpty());
    }
}

} // namespace
} // namespace vantu
