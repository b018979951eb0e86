// The permission flags polled on the test clock, which lines the banner shows, and what its button
// asks for, on a fake permission probe.
#include "App/PermissionBanner.h"
#include "App/PermissionBannerState.h"
#include "Dictation/PermissionManager.h"
#include "Foundation/UserDefaults.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vantu {
namespace {

const QString micLine = QStringLiteral("麥克風 — 錄音需要");
const QString accessibilityLine = QStringLiteral("輔助使用 — 快捷鍵與文字插入需要");
const QString screenLine = QStringLiteral("螢幕錄製 — 螢幕上下文需要");

class PermissionBannerTest : public testing::Test {
protected:
    void SetUp() override { PermissionProbe::setShared(&m_probe); }
    void TearDown() override
    {
        // A microphone prompt answers on a later turn: none is left suspended when the test ends.
        EXPECT_TRUE(test::waitUntil(
            [&] { return m_probe.microphoneAnswers() == m_probe.requests().count(QStringLiteral("microphone")); }));
        PermissionProbe::setShared(nullptr);
        UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
    }

    void setGranted(bool mic, bool accessibility, bool screen)
    {
        m_probe.setMicrophoneStatus(mic ? AuthorizationStatus::authorized : AuthorizationStatus::denied);
        m_probe.setAccessibilityTrusted(accessibility);
        m_probe.setScreenCaptureAllowed(screen);
    }

    test::ScopedTestClock m_clock;
    FakePermissionProbe m_probe;
};

struct MissingCase {
    const char* name;
    AuthorizationStatus mic;
    bool accessibility;
    bool screen;
    bool screenContext;
    bool missing;
    QStringList lines;
};

class PermissionBannerLines : public PermissionBannerTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(PermissionBannerLines, ShowTheMissingPermissionsInOrder)
{
    const MissingCase& c = GetParam();
    m_probe.setMicrophoneStatus(c.mic);
    m_probe.setAccessibilityTrusted(c.accessibility);
    m_probe.setScreenCaptureAllowed(c.screen);
    PermissionBannerState state;
    PermissionBanner banner(state, c.screenContext);
    // Nothing is missing before the first look at the system.
    EXPECT_FALSE(state.hasMissingPermissions(true));
    EXPECT_TRUE(banner.lineTexts().isEmpty());

    state.refresh();
    EXPECT_EQ(state.hasMissingPermissions(c.screenContext), c.missing);
    EXPECT_EQ(banner.lineTexts(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionBannerLines,
    testing::Values(
        MissingCase{"AllGranted", AuthorizationStatus::authorized, true, true, true, false, {}},
        MissingCase{"OnlyScreenMissingWithoutScreenContext", AuthorizationStatus::authorized, true, false, false,
                    false, {}},
        MissingCase{"OnlyScreenMissingWithScreenContext", AuthorizationStatus::authorized, true, false, true, true,
                    {screenLine}},
        // Never asked counts as missing, as does a refusal by policy.
        MissingCase{"MicrophoneNotDetermined", AuthorizationStatus::notDetermined, true, true, true, true, {micLine}},
        MissingCase{"MicrophoneRestricted", AuthorizationStatus::restricted, true, true, false, true, {micLine}},
        MissingCase{"AccessibilityMissing", AuthorizationStatus::authorized, false, true, true, true,
                    {accessibilityLine}},
        MissingCase{"AllMissing", AuthorizationStatus::denied, false, false, true, true,
                    {micLine, accessibilityLine, screenLine}},
        MissingCase{"AllMissingWithoutScreenContext", AuthorizationStatus::denied, false, false, false, true,
                    {micLine, accessibilityLine}}),
    [](const testing::TestParamInfo<MissingCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(PermissionBannerTest, PollingKeepsOneTimerAndAGrantShowsAtTheNextTick)
{
    setGranted(true, false, true);
    PermissionBannerState state;
    PermissionBanner banner(state, true);
    const int timersBefore = m_clock->activeTimerCount();

    state.startPolling();
    EXPECT_FALSE(state.accessibilityGranted());
    state.startPolling();
    EXPECT_EQ(m_clock->activeTimerCount(), timersBefore + 1);
    EXPECT_TRUE(state.isPolling());

    m_probe.setAccessibilityTrusted(true);
    m_clock->advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(banner.lineTexts(), QStringList{accessibilityLine});
    QSignalSpy changes(&state, &PermissionBannerState::accessibilityGrantedChanged);
    m_clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(banner.lineTexts().isEmpty());
    EXPECT_FALSE(state.hasMissingPermissions(true));
    EXPECT_EQ(changes.size(), 1);

    // A tick that finds nothing new reports nothing.
    m_clock->advance(PermissionBannerState::pollInterval);
    EXPECT_EQ(changes.size(), 1);

    state.stopPolling();
    EXPECT_FALSE(state.isPolling());
    EXPECT_EQ(m_clock->activeTimerCount(), timersBefore);
    m_probe.setAccessibilityTrusted(false);
    m_clock->advance(PermissionBannerState::pollInterval * 3);
    EXPECT_TRUE(state.accessibilityGranted());
}

TEST_F(PermissionBannerTest, ScreenContextSwitchesTheScreenLineAndItsRequest)
{
    setGranted(true, true, false);
    PermissionBannerState state;
    state.refresh();
    PermissionBanner banner(state, false);
    EXPECT_TRUE(banner.lineTexts().isEmpty());
    banner.requestMissingPermissions();
    EXPECT_TRUE(m_probe.requests().isEmpty());

    banner.setScreenContextEnabled(true);
    EXPECT_EQ(banner.lineTexts(), QStringList{screenLine});
}

TEST_F(PermissionBannerTest, TheButtonAsksForEachMissingPermissionInOrderAndChangesNoFlag)
{
    setGranted(false, false, false);
    m_probe.setMicrophoneAnswer(true);
    PermissionBannerState state;
    state.refresh();
    PermissionBanner banner(state, true);
    banner.resize(banner.sizeHint());
    EXPECT_EQ(banner.settingsButton()->text(), QStringLiteral("前往設定"));
    EXPECT_EQ(banner.settingsButton()->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(banner.settingsButton(), Qt::LeftButton);
    // The microphone is asked first (its answer comes later), Accessibility has no prompt on X11,
    // then screen capture is asked for and its settings page opened.
    EXPECT_EQ(m_probe.requests(),
              (QStringList{QStringLiteral("microphone"), QStringLiteral("screen"), QStringLiteral("settings")}));
    ASSERT_TRUE(test::waitUntil([&] { return m_probe.microphoneAuthorizationStatus() == AuthorizationStatus::authorized; }));
    EXPECT_FALSE(state.micGranted());
    EXPECT_EQ(banner.lineTexts().size(), 3);

    state.refresh();
    EXPECT_EQ(banner.lineTexts(), (QStringList{accessibilityLine, screenLine}));
}

// The optional assistive technologies: their line shows only while a web-site mode is in use and
// they are off; the button turns them on only then; the rest of the banner is as without them.
TEST_F(PermissionBannerTest, AssistiveTechnologiesAreRemindedOfOnlyWhileAWebSiteModeIsInUse)
{
    const QString assistiveLine = QStringLiteral("輔助技術 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器");
    const struct {
        const char* name;
        bool enabled;
        bool webSiteModes;
        bool accessibility;
        QStringList lines;
    } cases[] = {
        {"off, no web-site mode", false, false, true, {}},
        {"off, a web-site mode", false, true, true, {assistiveLine}},
        {"on, a web-site mode", true, true, true, {}},
        {"off, a web-site mode, Accessibility missing too", false, true, false, {accessibilityLine, assistiveLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setGranted(true, c.accessibility, true);
        m_probe.setAssistiveTechnologyEnabled(c.enabled);
        bool webSiteModes = c.webSiteModes;
        PermissionBannerState state(nullptr, [&] { return webSiteModes; });
        PermissionBanner banner(state, true);
        state.refresh();
        EXPECT_EQ(state.assistiveTechnologyGranted(), c.enabled);
        EXPECT_EQ(state.hasMissingPermissions(false), !c.lines.isEmpty());
        EXPECT_EQ(banner.lineTexts(), c.lines);

        // A web-site mode made or removed shows at the next refresh.
        webSiteModes = !webSiteModes;
        state.refresh();
        EXPECT_EQ(banner.lineTexts().contains(assistiveLine), !c.enabled && webSiteModes);
    }
}

TEST_F(PermissionBannerTest, TheButtonTurnsAssistiveTechnologiesOnOnlyWhenItsLineShows)
{
    setGranted(true, true, true);
    m_probe.setAssistiveTechnologyEnabled(false);
    bool webSiteModes = false;
    PermissionBannerState state(nullptr, [&] { return webSiteModes; });
    state.refresh();
    PermissionBanner banner(state, true);
    // No line for it: a press (reached some other way) turns nothing on.
    banner.requestMissingPermissions();
    EXPECT_TRUE(m_probe.requests().isEmpty());
    EXPECT_FALSE(m_probe.isAssistiveTechnologyEnabled());

    webSiteModes = true;
    state.refresh();
    ASSERT_EQ(banner.lineTexts().size(), 1);
    QTest::mouseClick(banner.settingsButton(), Qt::LeftButton);
    EXPECT_EQ(m_probe.requests(), QStringList{QStringLiteral("assistiveTechnology")});
    EXPECT_EQ(banner.explanation(), nullptr);
    // The line goes at the next poll, like every other.
    EXPECT_EQ(banner.lineTexts().size(), 1);
    state.refresh();
    EXPECT_TRUE(banner.lineTexts().isEmpty());
    EXPECT_FALSE(state.hasMissingPermissions(true));
}

TEST_F(PermissionBannerTest, RendersTheAssistiveTechnologyLineInChineseAndEnglish)
{
    setGranted(true, false, true);
    m_probe.setAssistiveTechnologyEnabled(false);
    PermissionBannerState state(nullptr, [] { return true; });
    state.refresh();
    for (const QString& language : {QStringLiteral("zh-TW"), QStringLiteral("en")}) {
        UserDefaults::standard().setString(QStringLiteral("speechLanguage"), language);
        QWidget frame;
        frame.setPalette(Theme::lightPalette());
        frame.setAutoFillBackground(true);
        auto* banner = new PermissionBanner(state, true, &frame);
        banner->retranslate();
        banner->move(24, 8);
        banner->resize(760, banner->sizeHint().height());
        frame.resize(808, banner->height() + 16);
        EXPECT_EQ(banner->lineTexts().size(), 2);
        if (language == QStringLiteral("en")) {
            EXPECT_EQ(banner->lineTexts().last(),
                      QStringLiteral("Assistive technologies — Needed by modes bound to URLs; restart your browser after turning them on"));
        }
        EXPECT_FALSE(test::saveScreenshot(frame, QStringLiteral("permission-banner-assistive-technology-") + language).isEmpty());
    }
}

struct NoPageCase {
    const char* name;
    bool mic, accessibility, screen, screenContext;
    // What the explanation says, by its parts; empty: no explanation.
    bool explainsAccessibility, explainsScreen;
};

class PermissionBannerWithoutSettingsPages : public PermissionBannerTest, public testing::WithParamInterface<NoPageCase> {};

TEST_P(PermissionBannerWithoutSettingsPages, ExplainsInsteadOfAsking)
{
    const NoPageCase& c = GetParam();
    setGranted(c.mic, c.accessibility, c.screen);
    m_probe.setHasSettingsPages(false);
    PermissionBannerState state;
    state.refresh();
    PermissionBanner banner(state, c.screenContext);
    banner.requestMissingPermissions();
    // The microphone is still asked (its answer is whether a capture source exists); nothing else.
    EXPECT_EQ(m_probe.requests(), c.mic ? QStringList{} : QStringList{QStringLiteral("microphone")});
    QStringList expected;
    if (c.explainsAccessibility)
        expected << PermissionManager::accessibilityWithoutSettingsPageText();
    if (c.explainsScreen)
        expected << PermissionManager::screenRecordingWithoutSettingsPageText();
    if (expected.isEmpty()) {
        EXPECT_EQ(banner.explanation(), nullptr);
        return;
    }
    ASSERT_NE(banner.explanation(), nullptr);
    EXPECT_EQ(banner.explanation()->text(), expected.join(QStringLiteral("\n\n")));
    EXPECT_EQ(banner.explanation()->textFormat(), Qt::PlainText);
    // A second press shows one explanation, not two.
    banner.requestMissingPermissions();
    EXPECT_EQ(banner.findChildren<QMessageBox*>().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionBannerWithoutSettingsPages,
    testing::Values(NoPageCase{"AllMissing", false, false, false, true, true, true},
                    NoPageCase{"ScreenContextOff", false, false, false, false, true, false},
                    NoPageCase{"OnlyScreen", true, true, false, true, false, true},
                    NoPageCase{"OnlyMicrophone", false, true, true, true, false, false}),
    [](const testing::TestParamInfo<NoPageCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(PermissionBannerTest, LinesFollowTheInterfaceLanguage)
{
    setGranted(false, true, true);
    PermissionBannerState state;
    state.refresh();
    PermissionBanner banner(state, true);
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en"));
    banner.retranslate();
    EXPECT_EQ(banner.lineTexts(), QStringList{QStringLiteral("Microphone — Needed for recording")});
    EXPECT_EQ(banner.settingsButton()->text(), QStringLiteral("Open Settings"));
}

TEST_F(PermissionBannerTest, RendersThreeLinesInLightAndDark)
{
    setGranted(false, false, false);
    PermissionBannerState state;
    state.refresh();
    for (const bool dark : {false, true}) {
        QWidget frame;
        frame.setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        frame.setAutoFillBackground(true);
        auto* banner = new PermissionBanner(state, true, &frame);
        banner->move(24, 8);
        banner->resize(760, banner->sizeHint().height());
        frame.resize(808, banner->height() + 16);
        EXPECT_FALSE(test::saveScreenshot(frame, dark ? QStringLiteral("permission-banner-dark")
                                                       : QStringLiteral("permission-banner-light"))
                         .isEmpty());
    }
}

} // namespace
} // namespace vantu
