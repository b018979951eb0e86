// The practice page over a stand-in practice manager whose states the tests set, the permission
// probe's fake, a stored two-key shortcut and the test clock.
#include "Features/Onboarding/PracticeStep.h"

#include "Features/Onboarding/MockNotepadView.h"
#include "Features/Onboarding/OnboardingButton.h"
#include "Features/Onboarding/OnboardingPermissionBadge.h"
#include "Foundation/Clock.h"
#include "Foundation/UserDefaults.h"
#include "Hotkeys/HotkeyToggleOverride.h"
#include "Hotkeys/KeyShortcut.h"
#include "Hotkeys/KeycapRowView.h"
#include "Platform/Fake/FakeKeyboardLayout.h"
#include "Platform/Fake/FakePermissionProbe.h"
#include "Platform/Fake/FakeSecretStore.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/PermissionProbe.h"
#include "Service/KeychainManager.h"
#include "Service/VantuAPIClient.h"
#include "Support/OrchestratorFakes.h"
#include "Support/Screenshot.h"
#include "Support/TestSupport.h"
#include "Widgets/Theme.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantu;
using namespace vantu::test;
using namespace std::chrono_literals;

namespace {

using State = OnboardingRecordingManager::State;
using Kind = State::Kind;

const QString linuxMicrophoneText =
    QStringLiteral("找不到可用的麥克風。請連接麥克風，或在系統的音效設定中啟用輸入裝置。");

// A practice manager whose state the test sets; the page's calls are recorded ("start", "stop",
// "cancel") and move the state as the real manager would: a start records (or ends in `startsInto`),
// a stop processes, a cancel rests in idle.
class FakePracticeManager final : public OnboardingRecordingManager {
public:
    explicit FakePracticeManager(Collaborators collaborators) : OnboardingRecordingManager(std::move(collaborators)) {}

    QCoro::Task<void> startRecording() override
    {
        calls << QStringLiteral("start");
        if (!state().is(Kind::recording))
            setState(startsInto);
        co_return;
    }
    QCoro::Task<void> stopRecording() override
    {
        calls << QStringLiteral("stop");
        if (state().is(Kind::recording))
            setState(State::processing());
        co_return;
    }
    void cancel() override
    {
        calls << QStringLiteral("cancel");
        setState(State::idle());
    }

    void set(const State& state) { setState(state); }
    // Through the states a practice passes to end in `end`.
    void finishWith(const State& end)
    {
        set(State::recording());
        set(State::processing());
        set(end);
    }

    QStringList calls;
    State startsInto = State::recording();
};

class PracticeStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        KeyboardLayout::setShared(&layout);
        PermissionProbe::setShared(&permissions);
        storedShortcut.save();
        OnboardingRecordingManager::Collaborators collaborators;
        collaborators.makePanel = [] { return std::make_unique<FakeIndicatorPanel>(); };
        collaborators.recorder = std::make_shared<FakeDictationRecorder>();
        collaborators.client = &client;
        collaborators.playSound = [](SoundEffectPlayer::Effect) {};
        collaborators.peakLevel = [] { return 0.0f; };
        manager = std::make_unique<FakePracticeManager>(std::move(collaborators));
    }

    void TearDown() override
    {
        manager.reset();
        hotkeyToggleOverride() = nullptr;
        UserDefaults::standard().remove(QStringLiteral("globalHotkeyShortcut"));
        PermissionProbe::setShared(nullptr);
        KeyboardLayout::setShared(nullptr);
    }

    // A page on screen at the size the onboarding window gives its steps.
    std::unique_ptr<PracticeStep> showPage(bool dark = false)
    {
        auto page = std::make_unique<PracticeStep>(*manager);
        page->setPalette(dark ? Theme::darkPalette() : Theme::lightPalette());
        page->resize(720, 440);
        page->show();
        settle();
        return page;
    }

    // What the shell's shortcut callback does: the override when one is set, dictation otherwise.
    void fireShortcut()
    {
        if (const std::function<void()> practice = hotkeyToggleOverride())
            practice();
        else
            ++dictationToggles;
        settle();
    }

    static void settle() { QCoreApplication::processEvents(); }

    static void click(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }

    // The texts the user sees in a panel, top to bottom.
    static QStringList visibleTexts(const QWidget* panel, const QWidget* page)
    {
        QStringList texts;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            if (label->isVisibleTo(page) && !label->text().isEmpty())
                texts << label->text();
        for (const OnboardingButton* button : panel->findChildren<OnboardingButton*>())
            if (button->isVisibleTo(page))
                texts << button->text();
        return texts;
    }

    static int activePollTimers(const QWidget& page)
    {
        int active = 0;
        for (const Timer* timer : page.findChildren<Timer*>(QStringLiteral("microphonePoll")))
            active += timer->isActive() ? 1 : 0;
        return active;
    }

    ScopedTestClock clock;
    FakeKeyboardLayout layout;
    FakePermissionProbe permissions;
    FakeSecretStore secrets;
    KeychainManager keychain{secrets, QStringLiteral("ai.vantu.practice-step-tests")};
    VantuAPIClient client{keychain};
    // Left Ctrl + Space.
    const KeyShortcut storedShortcut{49, KeyShortcut::controlFlag, {59}};
    std::unique_ptr<FakePracticeManager> manager;
    int dictationToggles = 0;
};

// ---- The toggle

TEST_F(PracticeStepTest, TheToggleActsOnTheStateItFindsAtTheNextTurn)
{
    struct Case {
        const char* name;
        State from;
        QStringList calls;
        State to;
    };
    const QList<Case> cases{
        {"idle starts", State::idle(), {"start"}, State::recording()},
        {"recording stops", State::recording(), {"stop"}, State::processing()},
        {"processing is left alone", State::processing(), {}, State::processing()},
        {"a result is reset, then recording starts", State::completed(QStringLiteral("好")), {"cancel", "start"},
         State::recording()},
        {"an error starts again without a reset", State::error(QStringLiteral("錄音失敗")), {"start"}, State::recording()},
        {"a missing microphone is asked again", State::micDenied(), {"start"}, State::recording()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        manager->set(row.from);
        manager->calls.clear();
        PracticeStep::toggle(*manager);
        EXPECT_TRUE(manager->calls.isEmpty()) << "the toggle acted before the next turn";
        settle();
        EXPECT_EQ(manager->calls, row.calls);
        EXPECT_EQ(manager->state(), row.to);
    }

    // What counts is the state when the work runs, not when the key was pressed.
    manager->set(State::idle());
    manager->calls.clear();
    PracticeStep::toggle(*manager);
    manager->set(State::processing());
    settle();
    EXPECT_TRUE(manager->calls.isEmpty());

    // A manager gone before the turn is not touched.
    PracticeStep::toggle(*manager);
    manager.reset();
    settle();
}

TEST_F(PracticeStepTest, TheButtonsStartStopAndRetry)
{
    const auto page = showPage();
    click(page->startButton());
    EXPECT_EQ(manager->calls, QStringList{QStringLiteral("start")});
    EXPECT_EQ(page->shownPanel(), Kind::recording);

    click(page->stopButton());
    EXPECT_EQ(manager->calls.last(), QStringLiteral("stop"));
    EXPECT_EQ(page->shownPanel(), Kind::processing);

    // "再試一次" only returns to the instructions: nothing records.
    manager->set(State::error(QStringLiteral("語音辨識失敗")));
    manager->calls.clear();
    click(page->retryButton());
    EXPECT_EQ(manager->calls, QStringList{QStringLiteral("cancel")});
    EXPECT_EQ(page->shownPanel(), Kind::idle);
}

// ---- The panels

TEST_F(PracticeStepTest, EachStateShowsItsPanelTextsAndCursor)
{
    permissions.setHasSettingsPages(false);
    const auto page = showPage();
    const QStringList keys = storedShortcut.displayParts();
    ASSERT_EQ(keys.size(), 2);
    ASSERT_NE(keys, KeyShortcut::defaultShortcut().displayParts());

    // An error message that looks like markup is shown as the text it is.
    const QString message = QStringLiteral("<b>語音辨識失敗</b>");
    struct Case {
        State state;
        QStringList texts;
        bool cursor;
    };
    const QList<Case> cases{
        {State::idle(),
         {QStringLiteral("按下快捷鍵開始錄音"), QStringLiteral("麥克風權限"), QStringLiteral("已授權"), QStringLiteral("按下"),
          QStringLiteral("開始"), QStringLiteral("試著說：「今天天氣真好，我想出去走走」"), QStringLiteral("開始錄音")},
         true},
        {State::recording(),
         {QStringLiteral("錄音中⋯"), QStringLiteral("再按一次"), QStringLiteral("結束"), QStringLiteral("停止錄音")},
         true},
        {State::processing(), {QStringLiteral("AI 正在潤飾⋯")}, false},
        {State::completed(QStringLiteral("結果")),
         {QStringLiteral("完成！文字已出現在右側"), QStringLiteral("這就是 Vantu 的核心體驗："),
          QStringLiteral("說話 → AI 潤飾 → 插入文字")},
         false},
        {State::error(message), {message, QStringLiteral("再試一次")}, false},
        {State::micDenied(), {QStringLiteral("需要麥克風權限"), linuxMicrophoneText}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(int(row.state.kind()));
        manager->set(row.state);
        EXPECT_EQ(page->shownPanel(), row.state.kind());
        for (const Kind other : {Kind::completed, Kind::error, Kind::idle, Kind::recording, Kind::processing, Kind::micDenied})
            EXPECT_EQ(page->panel(other)->isVisible(), other == row.state.kind()) << int(other);
        const QStringList texts = visibleTexts(page->panel(row.state.kind()), page.get());
        for (const QString& text : row.texts)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " missing from " << texts.join(u'|').toStdString();
        EXPECT_EQ(page->notepad()->showCursor(), row.cursor);
    }
    EXPECT_EQ(page->errorMessageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->idleKeycaps()->parts(), keys);
    EXPECT_EQ(page->recordingKeycaps()->parts(), keys);
    EXPECT_EQ(page->notepad()->placeholder(), QStringLiteral("按下快捷鍵開始錄音⋯"));
    EXPECT_LE(page->notepad()->height(), PracticeStep::notepadMaximumHeight);
    EXPECT_EQ(page->startButton()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PracticeStepTest, TheKeysAreThoseStoredWhenThePageWasMade)
{
    const auto page = showPage();
    KeyShortcut::defaultShortcut().save();
    manager->set(State::recording());
    EXPECT_EQ(page->recordingKeycaps()->parts(), storedShortcut.displayParts());
    EXPECT_EQ(page->shortcutParts(), storedShortcut.displayParts());
}

// ---- The typewriter

TEST_F(PracticeStepTest, AResultIsTypedThreeCharactersEveryFiftyMilliseconds)
{
    const auto page = showPage();
    QStringList writes;
    QObject::connect(page.get(), &PracticeStep::displayedTextChanged, [&writes](const QString& text) { writes << text; });

    // Seven user-perceived characters, one of them an emoji with a skin tone and one a letter with
    // a combining accent: each appears whole.
    const QString text = QStringLiteral("今天👍🏽天氣e\u0301好");
    manager->finishWith(State::completed(text));
    EXPECT_EQ(page->displayedText(), QStringLiteral("今天👍🏽"));
    clock->advance(49ms);
    EXPECT_EQ(page->displayedText(), QStringLiteral("今天👍🏽"));
    clock->advance(1ms);
    EXPECT_EQ(page->displayedText(), QStringLiteral("今天👍🏽天氣e\u0301"));
    clock->advance(50ms);
    EXPECT_EQ(page->displayedText(), text);
    EXPECT_FALSE(page->isTyping());
    clock->advance(500ms);
    EXPECT_EQ(writes, (QStringList{QStringLiteral("今天👍🏽"), QStringLiteral("今天👍🏽天氣e\u0301"), text}));
    EXPECT_EQ(page->notepad()->text(), text);

    // The result stays while a new recording runs, with the cursor back.
    PracticeStep::toggle(*manager);
    settle();
    EXPECT_EQ(manager->state(), State::recording());
    EXPECT_EQ(page->displayedText(), text);
    EXPECT_TRUE(page->notepad()->showCursor());

    // An empty result clears the notepad and types nothing.
    writes.clear();
    manager->set(State::processing());
    manager->set(State::completed(QString()));
    EXPECT_EQ(page->displayedText(), QString());
    EXPECT_FALSE(page->isTyping());
    clock->advance(200ms);
    EXPECT_EQ(writes, QStringList{QString()});
}

TEST_F(PracticeStepTest, ANewResultWhileTypingStartsAgainFromEmpty)
{
    const auto page = showPage();
    manager->finishWith(State::completed(QStringLiteral("一二三四五六七八九十")));
    clock->advance(50ms);
    EXPECT_EQ(page->displayedText(), QStringLiteral("一二三四五六"));

    // Failing or starting over does not clear the notepad, nor stop the typing of the last result.
    manager->set(State::idle());
    manager->set(State::recording());
    manager->set(State::error(QStringLiteral("錄音失敗")));
    clock->advance(50ms);
    EXPECT_EQ(page->displayedText(), QStringLiteral("一二三四五六七八九"));

    QStringList writes;
    QObject::connect(page.get(), &PracticeStep::displayedTextChanged, [&writes](const QString& text) { writes << text; });
    manager->finishWith(State::completed(QStringLiteral("甲乙丙丁")));
    EXPECT_EQ(writes, (QStringList{QString(), QStringLiteral("甲乙丙")}));
    clock->advance(50ms);
    EXPECT_EQ(page->displayedText(), QStringLiteral("甲乙丙丁"));
    clock->advance(500ms);
    EXPECT_EQ(page->displayedText(), QStringLiteral("甲乙丙丁"));
}

TEST_F(PracticeStepTest, APageMadeOnAResultShowsItOverAnEmptyNotepad)
{
    manager->finishWith(State::completed(QStringLiteral("上一次的結果")));
    const auto page = showPage();
    EXPECT_EQ(page->shownPanel(), Kind::completed);
    EXPECT_EQ(page->displayedText(), QString());
    EXPECT_TRUE(page->notepad()->showsPlaceholder());
    EXPECT_FALSE(page->isTyping());
    clock->advance(1s);
    EXPECT_EQ(page->displayedText(), QString());

    // Leaving the page stops the typing where it got to.
    manager->set(State::idle());
    manager->finishWith(State::completed(QStringLiteral("一二三四五六七")));
    page->hide();
    clock->advance(1s);
    EXPECT_EQ(page->displayedText(), QStringLiteral("一二三"));
}

// ---- The microphone

TEST_F(PracticeStepTest, WithoutASettingsPageTheMicrophoneIsExplainedAndPolledUntilItArrives)
{
    permissions.setHasSettingsPages(false);
    permissions.setMicrophoneStatus(AuthorizationStatus::denied);
    const auto page = showPage();
    EXPECT_FALSE(page->micGranted());
    EXPECT_EQ(page->permissionBadge()->subtitle(), linuxMicrophoneText);
    EXPECT_FALSE(page->permissionBadge()->granted());
    EXPECT_EQ(page->permissionBadge()->requestButton(), nullptr);
    EXPECT_TRUE(page->isPollingMicrophone());

    // Pressing the shortcut finds no microphone.
    manager->startsInto = State::micDenied();
    PracticeStep::toggle(*manager);
    settle();
    EXPECT_EQ(page->shownPanel(), Kind::micDenied);
    EXPECT_EQ(page->micDeniedTextLabel()->text(), linuxMicrophoneText);
    EXPECT_EQ(page->openSettingsButton(), nullptr);
    const int timersWhileDenied = clock->activeTimerCount();

    // Leaving and entering the panel again restarts the one poll, never adds one.
    for (int round = 0; round < 3; ++round) {
        manager->set(State::idle());
        manager->set(State::micDenied());
    }
    EXPECT_EQ(activePollTimers(*page), 1);
    EXPECT_EQ(clock->activeTimerCount(), timersWhileDenied);

    clock->advance(PracticeStep::microphonePollInterval);
    EXPECT_EQ(page->shownPanel(), Kind::micDenied);

    // The microphone arrives: within one tick the instructions come back, granted.
    permissions.setMicrophoneStatus(AuthorizationStatus::authorized);
    manager->calls.clear();
    clock->advance(PracticeStep::microphonePollInterval);
    EXPECT_EQ(manager->calls, QStringList{QStringLiteral("cancel")});
    EXPECT_EQ(page->shownPanel(), Kind::idle);
    EXPECT_TRUE(page->micGranted());
    EXPECT_TRUE(page->permissionBadge()->granted());
    EXPECT_EQ(page->permissionBadge()->subtitle(), QStringLiteral("已授權"));
    EXPECT_FALSE(page->isPollingMicrophone());
    EXPECT_EQ(activePollTimers(*page), 0);
    EXPECT_TRUE(permissions.requests().isEmpty()) << permissions.requests().join(u' ').toStdString();

    // On the instructions a tick that finds the microphone turns the badge and ends the poll; the
    // manager is left alone.
    permissions.setMicrophoneStatus(AuthorizationStatus::denied);
    const auto instructions = showPage();
    ASSERT_EQ(instructions->shownPanel(), Kind::idle);
    ASSERT_TRUE(instructions->isPollingMicrophone());
    permissions.setMicrophoneStatus(AuthorizationStatus::authorized);
    manager->calls.clear();
    clock->advance(PracticeStep::microphonePollInterval);
    EXPECT_TRUE(instructions->permissionBadge()->granted());
    EXPECT_FALSE(instructions->isPollingMicrophone());
    EXPECT_TRUE(manager->calls.isEmpty());
}

TEST_F(PracticeStepTest, WithASettingsPageTheBadgeAndPanelAskOrOpenIt)
{
    struct Case {
        const char* name;
        AuthorizationStatus status;
        bool answer;
        QStringList requests;
        bool grantedAfter;
    };
    const QList<Case> cases{
        {"undecided: the system asks, yes", AuthorizationStatus::notDetermined, true, {"microphone"}, true},
        {"undecided: the system asks, no", AuthorizationStatus::notDetermined, false, {"microphone"}, false},
        {"refused: its page opens", AuthorizationStatus::denied, false, {"microphoneSettings"}, false},
        {"restricted: its page opens", AuthorizationStatus::restricted, false, {"microphoneSettings"}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        FakePermissionProbe probe;
        PermissionProbe::setShared(&probe);
        probe.setMicrophoneStatus(row.status);
        probe.setMicrophoneAnswer(row.answer);
        const auto page = showPage();
        EXPECT_EQ(page->permissionBadge()->subtitle(), QStringLiteral("錄音需要麥克風權限"));
        click(page->permissionBadge()->requestButton());
        // The system's answer arrives from the event loop.
        EXPECT_TRUE(waitUntil([&] {
            return probe.microphoneAuthorizationStatus() != AuthorizationStatus::notDetermined &&
                   page->micGranted() == row.grantedAfter;
        }));
        EXPECT_EQ(probe.requests(), row.requests);
        EXPECT_EQ(page->micGranted(), row.grantedAfter);
        EXPECT_EQ(page->permissionBadge()->subtitle(),
                  row.grantedAfter ? QStringLiteral("已授權") : QStringLiteral("錄音需要麥克風權限"));
        // The new look springs in and leaves nothing drawn over the badge once it has settled.
        EXPECT_TRUE(waitUntil([&] { return page->permissionBadge()->graphicsEffect() == nullptr; }));

        manager->set(State::micDenied());
        EXPECT_EQ(page->micDeniedTextLabel()->text(), QStringLiteral("Vantu 需要麥克風來錄製你的語音，請在系統設定中授權"));
        click(page->openSettingsButton());
        EXPECT_EQ(probe.requests().last(), QStringLiteral("microphoneSettings"));
        manager->set(State::idle());
        PermissionProbe::setShared(&permissions);
    }
}

// ---- The shortcut

TEST_F(PracticeStepTest, WhileShownTheShortcutReachesThePracticeOnlyAndAfterwardsDictationAgain)
{
    fireShortcut();
    EXPECT_EQ(dictationToggles, 1);

    auto page = showPage();
    fireShortcut();
    fireShortcut();
    EXPECT_EQ(manager->calls, (QStringList{QStringLiteral("start"), QStringLiteral("stop")}));
    EXPECT_EQ(dictationToggles, 1);

    // Left while a practice recording runs: the recording goes on, the shortcut is dictation's.
    manager->set(State::idle());
    fireShortcut();
    ASSERT_EQ(manager->state(), State::recording());
    manager->calls.clear();
    page->hide();
    fireShortcut();
    EXPECT_EQ(dictationToggles, 2);
    EXPECT_TRUE(manager->calls.isEmpty());
    EXPECT_EQ(manager->state(), State::recording());

    // Back on screen, the page takes it again; a page destroyed while shown gives it back.
    page->show();
    fireShortcut();
    EXPECT_EQ(manager->calls, QStringList{QStringLiteral("stop")});
    page.reset();
    fireShortcut();
    EXPECT_EQ(dictationToggles, 3);
}

TEST_F(PracticeStepTest, APageLeavingAfterItsSuccessorAppearedLeavesTheSuccessorsShortcut)
{
    auto first = showPage();
    auto second = showPage();
    first->hide();
    first.reset();
    fireShortcut();
    EXPECT_EQ(manager->calls, QStringList{QStringLiteral("start")});
    EXPECT_EQ(dictationToggles, 0);
    second->hide();
    fireShortcut();
    EXPECT_EQ(dictationToggles, 1);
}

// ---- Screenshots

TEST_F(PracticeStepTest, RendersEveryPanelAndTheTypingInLightAndDark)
{
    struct Shot {
        const char* name;
        State state;
        bool settingsPage;
    };
    const QList<Shot> shots{
        {"idle", State::idle(), false},
        {"recording", State::recording(), false},
        {"processing", State::processing(), false},
        {"completed", State::completed(QStringLiteral("今天天氣真好，我想出去走走。")), false},
        {"error", State::error(QStringLiteral("沒有偵測到語音")), false},
        {"mic-missing", State::micDenied(), false},
        {"mic-denied-settings-page", State::micDenied(), true},
    };
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            permissions.setHasSettingsPages(shot.settingsPage);
            permissions.setMicrophoneStatus(shot.state.is(Kind::micDenied) ? AuthorizationStatus::denied
                                                                            : AuthorizationStatus::authorized);
            manager->set(State::idle());
            const auto page = showPage(dark);
            if (shot.state.is(Kind::completed))
                manager->finishWith(shot.state);
            else
                manager->set(shot.state);
            clock->advance(1s);
            EXPECT_FALSE(saveScreenshot(*page, QStringLiteral("onboarding-practice-%1-%2").arg(QString::fromLatin1(shot.name), scheme))
                             .isEmpty());
        }

        // The notepad halfway through a result, and the badge of a missing microphone.
        permissions.setHasSettingsPages(false);
        permissions.setMicrophoneStatus(AuthorizationStatus::denied);
        manager->set(State::idle());
        const auto page = showPage(dark);
        EXPECT_FALSE(saveScreenshot(*page, QStringLiteral("onboarding-practice-idle-mic-missing-") + scheme).isEmpty());
        manager->finishWith(State::completed(QStringLiteral("今天天氣真好，我想出去走走。")));
        clock->advance(100ms);
        ASSERT_TRUE(page->isTyping());
        EXPECT_FALSE(saveScreenshot(*page, QStringLiteral("onboarding-practice-typing-") + scheme).isEmpty());
        permissions.setMicrophoneStatus(AuthorizationStatus::authorized);
    }
}

} // namespace
