#include "Features/Onboarding/CompletionStep.h"
#include "Features/Onboarding/FullWidthOnboardingLayout.h"

#include "Dictation/PermissionManager.h"
#include "Features/Onboarding/MicrophoneStreamControl.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingPermissionBadge.h"
#include "Features/Onboarding/QuickRefRow.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Support/Screenshot.h"
#include "Support/TextFit.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"
#include "Widgets/ToggleSwitch.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace vantu {
namespace {

constexpr auto tick = CompletionStep::pollInterval;

// Records what the page asks of the microphone stream.
class FakeMicrophoneStream final : public MicrophoneStreamControl {
public:
    void ensureRunning() override { calls << QStringLiteral("ensureRunning"); }
    void stop() override { calls << QStringLiteral("stop"); }
    QStringList calls;
};

QStringList texts(const QList<QLabel*>& labels)
{
    QStringList result;
    for (const QLabel* label : labels)
        result << label->text();
    return result;
}

class CompletionStepTest : public testing::Test {
protected:
    CompletionStepTest()
    {
        PermissionProbe::setShared(&m_probe);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        SettingsKeys::alwaysListening.remove(UserDefaults::standard());
    }
    ~CompletionStepTest() override
    {
        PermissionProbe::setShared(nullptr);
        SettingsKeys::globalHotkeyShortcut.remove(UserDefaults::standard());
        SettingsKeys::alwaysListening.remove(UserDefaults::standard());
    }

    // The page at the onboarding window's size, in light or dark, its layout settled on the texts
    // fitted to their widths.
    std::unique_ptr<CompletionStep> shownStep(bool dark)
    {
        auto step = std::make_unique<CompletionStep>(m_stream, m_probe);
        step->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        step->setAutoFillBackground(true);
        step->resize(720, 520);
        step->show();
        QCoreApplication::sendPostedEvents();
        return step;
    }

    test::ScopedTestClock m_clock;
    FakePermissionProbe m_probe;
    FakeMicrophoneStream m_stream;
};

struct ShortcutCase {
    const char* name;
    KeyShortcut shortcut;
    int parts;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ShortcutCase& c, std::ostream* out)
{
    *out << c.name;
}

class CompletionStepShortcut : public CompletionStepTest, public testing::WithParamInterface<ShortcutCase> {};

TEST_P(CompletionStepShortcut, NamesTheKeysJoinedInTheSentenceAndOnePerChip)
{
    const ShortcutCase& c = GetParam();
    c.shortcut.save();
    CompletionStep step(m_stream, m_probe);
    const QStringList parts = c.shortcut.displayParts();
    ASSERT_EQ(parts.size(), c.parts);

    const QString joined = parts.join(u'+');
    EXPECT_EQ(step.shortcutText(), joined);
    EXPECT_TRUE(step.descriptionText().contains(joined)) << step.descriptionText().toStdString();
    EXPECT_FALSE(step.descriptionText().contains(QStringLiteral("%1")));
    // Two lines, each a label of its own.
    EXPECT_EQ(texts(step.descriptionLines()), step.descriptionText().split(u'\n'));
    EXPECT_EQ(step.descriptionLines().size(), 2);

    const QList<QuickRefRow*> rows = step.quickRefRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(texts(rows.at(0)->chips()), parts);
    EXPECT_EQ(rows.at(0)->descLabel()->text(), localized("開始 / 停止錄音"));
    EXPECT_EQ(texts(rows.at(1)->chips()), QStringList{QStringLiteral("Esc")});
    EXPECT_EQ(rows.at(1)->descLabel()->text(), localized("取消錄音"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionStepShortcut,
    testing::Values(ShortcutCase{"KeyAlone", {62, 0, {}}, 1},
                    ShortcutCase{"ModifierAndKey", {49, KeyShortcut::controlFlag, {59}}, 2},
                    ShortcutCase{"TwoModifiersAndKey", {2, KeyShortcut::controlFlag | KeyShortcut::shiftFlag, {59, 56}}, 3}),
    [](const testing::TestParamInfo<ShortcutCase>& testCase) { return std::string(testCase.param.name); });

TEST_F(CompletionStepTest, TheTwoLineSentenceIsTranslatedWithTheShortcutInIt)
{
    KeyShortcut{49, KeyShortcut::controlFlag, {59}}.save();
    const QString joined = KeyShortcut::load().displayParts().join(u'+');
    SettingsKeys::speechLanguage.set(UserDefaults::standard(), QStringLiteral("en-US"));
    CompletionStep english(m_stream, m_probe);
    SettingsKeys::speechLanguage.remove(UserDefaults::standard());
    EXPECT_EQ(texts(english.descriptionLines()),
              (QStringList{QStringLiteral("Press %1 in any app to start recording").arg(joined),
                           QStringLiteral("Press it again to finish; AI polishes and inserts the text")}));
}

TEST_F(CompletionStepTest, ReadsTheShortcutOnceWhenMade)
{
    KeyShortcut{49, KeyShortcut::controlFlag, {59}}.save();
    CompletionStep step(m_stream, m_probe);
    step.show();
    const QString before = step.descriptionText();
    KeyShortcut{62, 0, {}}.save();
    EXPECT_EQ(step.descriptionText(), before);
}

TEST_F(CompletionStepTest, TheSwitchOpensAndClosesTheStreamOnlyOnChanges)
{
    {
        // Shown already on: nothing to open.
        SettingsKeys::alwaysListening.set(UserDefaults::standard(), true);
        CompletionStep step(m_stream, m_probe);
        step.show();
        EXPECT_TRUE(step.alwaysListeningSwitch()->isChecked());
        EXPECT_TRUE(m_stream.calls.isEmpty());
    }

    SettingsKeys::alwaysListening.set(UserDefaults::standard(), false);
    CompletionStep step(m_stream, m_probe);
    step.resize(720, 520);
    step.show();
    ToggleSwitch* toggle = step.alwaysListeningSwitch();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(m_stream.calls.isEmpty());

    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->trackRect().center());
    EXPECT_TRUE(SettingsKeys::alwaysListening.value());
    EXPECT_EQ(m_stream.calls, QStringList{QStringLiteral("ensureRunning")});

    m_stream.calls.clear();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->trackRect().center());
    EXPECT_FALSE(SettingsKeys::alwaysListening.value());
    EXPECT_EQ(m_stream.calls, QStringList{QStringLiteral("stop")});

    // The setting written elsewhere (the settings screen) moves the switch and the stream alike;
    // writing the value it already has does nothing.
    m_stream.calls.clear();
    SettingsKeys::alwaysListening.set(UserDefaults::standard(), true);
    SettingsKeys::alwaysListening.set(UserDefaults::standard(), true);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(m_stream.calls, QStringList{QStringLiteral("ensureRunning")});
}

TEST_F(CompletionStepTest, ScreenCaptureAllowedWhileShownTurnsGreenAtTheNextCheck)
{
    m_probe.setScreenCaptureAllowed(false);
    CompletionStep step(m_stream, m_probe);
    step.show();
    OnboardingPermissionBadge* badge = step.screenRecordingBadge();
    ASSERT_TRUE(step.isPolling());
    EXPECT_FALSE(badge->granted());
    EXPECT_NE(badge->requestButton(), nullptr);
    m_clock->advance(3 * tick);
    EXPECT_FALSE(badge->granted());

    m_probe.setScreenCaptureAllowed(true);
    m_clock->advance(tick);
    EXPECT_TRUE(step.screenRecordingGranted());
    EXPECT_TRUE(badge->granted());
    EXPECT_EQ(badge->subtitle(), localized("已授權"));
    EXPECT_EQ(badge->requestButton(), nullptr);
    EXPECT_FALSE(step.isPolling());
    EXPECT_EQ(m_clock->activeTimerCount(), 0);
}

TEST_F(CompletionStepTest, ScreenCaptureAllowedBeforeShowingNeedsNoPoll)
{
    m_probe.setScreenCaptureAllowed(true);
    CompletionStep step(m_stream, m_probe);
    step.show();
    EXPECT_TRUE(step.screenRecordingBadge()->granted());
    EXPECT_EQ(step.screenRecordingBadge()->requestButton(), nullptr);
    EXPECT_FALSE(step.isPolling());
    EXPECT_EQ(m_clock->activeTimerCount(), 0);
}

// The optional assistive technologies (modes bound to web sites): offered with their reason, turned
// on only by the badge's button, and never asked about again by a poll.
TEST_F(CompletionStepTest, AssistiveTechnologiesTurnOnOnlyFromTheirBadge)
{
    m_probe.setAssistiveTechnologyEnabled(false);
    CompletionStep step(m_stream, m_probe);
    step.show();
    OnboardingPermissionBadge* badge = step.assistiveTechnologyBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->granted());
    EXPECT_EQ(badge->subtitle(), localized("可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器"));
    ASSERT_NE(badge->requestButton(), nullptr);
    m_clock->advance(10 * tick);
    EXPECT_TRUE(m_probe.requests().isEmpty());

    QTest::mouseClick(badge->requestButton(), Qt::LeftButton, {}, badge->requestButton()->rect().center());
    EXPECT_EQ(m_probe.requests(), QStringList{QStringLiteral("assistiveTechnology")});
    EXPECT_TRUE(step.assistiveTechnologyGranted());
    EXPECT_TRUE(badge->granted());
    EXPECT_EQ(badge->subtitle(), localized("已授權"));
    ASSERT_TRUE(test::waitUntil([&] { return badge->requestButton() == nullptr; }));
}

// The onboarding's list of optional permissions with both missing, in each interface language,
// light and dark: the assistive-technology badge says what needs it, translated and shown whole,
// with its button.
TEST_F(CompletionStepTest, RendersTheOptionalPermissionsInEveryInterfaceLanguage)
{
    m_probe.setHasSettingsPages(false);
    m_probe.setScreenCaptureAllowed(false);
    m_probe.setAssistiveTechnologyEnabled(false);
    KeyShortcut{49, KeyShortcut::controlFlag, {59}}.save();
    for (const char* language : {"zh-TW", "en", "zh-CN", "ja", "ko"}) {
        UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QString::fromLatin1(language));
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(std::string(language) + (dark ? " dark" : " light"));
            const auto step = shownStep(dark);
            OnboardingPermissionBadge* badge = step->assistiveTechnologyBadge();
            ASSERT_NE(badge, nullptr);
            EXPECT_EQ(badge->titleLabel()->text(), localized("輔助技術權限"));
            EXPECT_EQ(badge->subtitle(), localized("可選 — URL 綁定的模式需要，開啟後請重新啟動瀏覽器"));
            EXPECT_NE(badge->requestButton(), nullptr);
            if (qstrcmp(language, "zh-TW") != 0) {
                EXPECT_NE(badge->titleLabel()->text(), QStringLiteral("輔助技術權限")) << "no translation";
            }
            // The whole page: no text cut, and the content is never squeezed into less than it
            // needs (the page scrolls instead), so the check mark and the key rows stay whole.
            EXPECT_EQ(test::textsThatDoNotFit(*step), QStringList{});
            EXPECT_GE(step->pageLayout()->height(), step->pageLayout()->sizeHint().height());
            EXPECT_FALSE(test::saveScreenshot(*step, QStringLiteral("onboarding-completion-assistive-technology-%1-%2")
                                                         .arg(QString::fromLatin1(language),
                                                              dark ? QStringLiteral("dark") : QStringLiteral("light")))
                             .isEmpty());
        }
    }
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
}

TEST_F(CompletionStepTest, LeavingStopsThePollAndReturningStartsOne)
{
    m_probe.setScreenCaptureAllowed(false);
    CompletionStep step(m_stream, m_probe);
    step.show();
    step.hide();
    EXPECT_EQ(m_clock->activeTimerCount(), 0);
    m_probe.setScreenCaptureAllowed(true);
    m_clock->advance(5 * tick);
    EXPECT_FALSE(step.screenRecordingGranted()) << "not checked while away";

    step.show();
    step.hide();
    step.show();
    EXPECT_EQ(m_clock->activeTimerCount(), 1);
    m_clock->advance(tick);
    EXPECT_TRUE(step.screenRecordingGranted());
}

struct ScreenRequestCase {
    const char* name;
    // Without one, the badge says what to change instead of offering a button.
    bool hasSettingsPage;
};

void PrintTo(const ScreenRequestCase& c, std::ostream* out)
{
    *out << c.name;
}

class CompletionStepScreenRequest : public CompletionStepTest, public testing::WithParamInterface<ScreenRequestCase> {};

TEST_P(CompletionStepScreenRequest, AsksAndOpensTheSettingsOrExplainsWhereItCannot)
{
    const ScreenRequestCase& c = GetParam();
    m_probe.setScreenCaptureAllowed(false);
    m_probe.setHasSettingsPages(c.hasSettingsPage);
    CompletionStep step(m_stream, m_probe);
    step.resize(720, 520);
    step.show();
    OnboardingPermissionBadge* badge = step.screenRecordingBadge();
    EXPECT_EQ(badge->subtitle(), c.hasSettingsPage ? localized("可選 — 提升專有名詞辨識準確度")
                                                   : PermissionManager::screenRecordingWithoutSettingsPageText());
    ASSERT_EQ(badge->requestButton() != nullptr, c.hasSettingsPage);
    if (!c.hasSettingsPage)
        return;
    for (int press = 0; press < 2; ++press)
        QTest::mouseClick(badge->requestButton(), Qt::LeftButton, {}, badge->requestButton()->rect().center());
    EXPECT_EQ(m_probe.requests(), (QStringList{QStringLiteral("screen"), QStringLiteral("settings"),
                                               QStringLiteral("screen"), QStringLiteral("settings")}));
    EXPECT_FALSE(badge->granted());
    EXPECT_TRUE(step.isPolling());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionStepScreenRequest,
    testing::Values(ScreenRequestCase{"SystemWithSettingsPage", true}, ScreenRequestCase{"SystemWithoutSettingsPage", false}),
    [](const testing::TestParamInfo<ScreenRequestCase>& testCase) { return std::string(testCase.param.name); });

TEST(QuickRefRow, ChipsAreFaintWhiteInDarkAndLightGreyInLight)
{
    QuickRefRow row(QStringList{QStringLiteral("Left Ctrl"), QStringLiteral("Space")}, QStringLiteral("開始"));
    row.setPalette(Theme::darkPalette());
    EXPECT_EQ(row.chipFill(), Theme::withOpacity(Qt::white, 0.06));
    EXPECT_EQ(row.chipStroke(), Theme::withOpacity(Qt::white, 0.08));
    row.setPalette(Theme::lightPalette());
    EXPECT_EQ(row.chipFill(), QColor::fromRgbF(0.88f, 0.88f, 0.88f));
    EXPECT_EQ(row.chipStroke(), Theme::withOpacity(Qt::black, 0.08));
}

TEST(QuickRefRow, ChipsSitAtTheLeftEdgeAndTheDescriptionAtTheRight)
{
    QuickRefRow row(QStringList{QStringLiteral("Left Ctrl"), QStringLiteral("<")}, QStringLiteral("<b>開始</b>"));
    row.resize(260, row.sizeHint().height());
    row.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(row.chips().first()->geometry().left(), 0);
    EXPECT_EQ(row.descLabel()->geometry().right(), 259);
    // Shown verbatim, never as markup.
    EXPECT_EQ(row.descLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.chips().last()->textFormat(), Qt::PlainText);
}

TEST_F(CompletionStepTest, RendersWithAndWithoutScreenRecordingInLightAndDark)
{
    m_probe.setHasSettingsPages(false);
    KeyShortcut{49, KeyShortcut::controlFlag, {59}}.save();
    for (const bool dark : {false, true}) {
        for (const bool allowed : {false, true}) {
            m_probe.setScreenCaptureAllowed(allowed);
            m_probe.setAssistiveTechnologyEnabled(allowed);
            const auto step = shownStep(dark);
            const QString name = QStringLiteral("onboarding-completion-") +
                                 (allowed ? QStringLiteral("screen-granted-") : QStringLiteral("screen-missing-")) +
                                 (dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_FALSE(test::saveScreenshot(*step, name).isEmpty());
        }
    }
    // The optional permissions missing, in English.
    UserDefaults::standard().setString(QStringLiteral("speechLanguage"), QStringLiteral("en"));
    m_probe.setScreenCaptureAllowed(false);
    m_probe.setAssistiveTechnologyEnabled(false);
    EXPECT_FALSE(test::saveScreenshot(*shownStep(false), QStringLiteral("onboarding-completion-screen-missing-light-en")).isEmpty());
    UserDefaults::standard().remove(QStringLiteral("speechLanguage"));
}

} // namespace
} // namespace vantu
