// The orchestrator's prompts: their texts and actions, which of them hold off the shortcut, the copy
// fallback's clipboard text, and the return to idle when a prompt goes away.
#include "Orchestrator/OrchestratorTestSupport.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using namespace vantu;
using namespace vantu::test;

namespace {

using Kind = RecordingState::Kind;

struct PromptTexts {
    QString title;
    QString message;
    QString actionLabel;
};

class OrchestratorPromptsTest : public OrchestratorTestBase {
protected:
    void expectPrompt(const PromptTexts& texts, bool blocking)
    {
        EXPECT_TRUE(state() == RecordingState::prompt(texts.title, texts.message, texts.actionLabel))
            << state().statusText().toStdString();
        EXPECT_EQ(orchestrator->isBlockingPrompt(), blocking);
        EXPECT_TRUE(panel->promptShown);
        EXPECT_EQ(panel->promptTitle, texts.title);
        EXPECT_EQ(panel->promptMessage, texts.message);
        EXPECT_EQ(panel->promptActionLabel, texts.actionLabel);
        EXPECT_FALSE(panel->promptSecondaryLabel);
        EXPECT_FALSE(panel->promptHasSecondaryAction);
        // Prompts make no sound of their own and never touch the microphone.
        EXPECT_TRUE(sounds.isEmpty());
        EXPECT_EQ(recorder->starts, 0);
    }
};

const PromptTexts accessibilityTexts{QStringLiteral("需要輔助使用權限"), QStringLiteral("快捷鍵與文字插入需要此權限"),
                                     QStringLiteral("前往設定")};
const PromptTexts signInTexts{QStringLiteral("請先登入"), QStringLiteral("登入以使用語音輸入功能"), QStringLiteral("登入")};
const PromptTexts updateReadyTexts{QStringLiteral("需要重新啟動"), QStringLiteral("新版本已準備好\uff0c重新啟動即可完成更新"),
                                   QStringLiteral("重新啟動")};
const PromptTexts updateNotReadyTexts{QStringLiteral("需要更新"), QStringLiteral("正在準備更新\u22ef"), QStringLiteral("更新")};

} // namespace

TEST_F(OrchestratorPromptsTest, EachPromptWithItsTextsAndAction)
{
    const QString copied = QStringLiteral("第一行\n  second line, with a %1 and a tab\t\n") + QString(3000, QChar(u'字'));
    struct Case {
        const char* name;
        std::function<void()> show;
        PromptTexts texts;
        bool blocking;
        std::function<void()> checkAction;
    };
    const Case cases[] = {
        {"accessibility", [this] { orchestrator->showAccessibilityPrompt(); }, accessibilityTexts, true, [] {}},
        {"sign-in", [this] { orchestrator->showSignInPrompt(); }, signInTexts, true,
         [this] {
             ASSERT_EQ(opener.opened.size(), 1);
             EXPECT_EQ(opener.opened[0].adjusted(QUrl::RemoveQuery), service.url(QStringLiteral("/login/app")));
         }},
        {"update ready",
         [this] {
             updates.ready = true;
             orchestrator->showUpdatePrompt();
             EXPECT_EQ(updates.backgroundChecks, 0);
         },
         updateReadyTexts, true,
         [this] {
             EXPECT_EQ(updates.installs, 1);
             EXPECT_EQ(mainWindowShows, 0);
         }},
        {"update not ready",
         [this] {
             updates.ready = false;
             orchestrator->showUpdatePrompt();
             // A silent check for the update has begun.
             EXPECT_EQ(updates.backgroundChecks, 1);
         },
         updateNotReadyTexts, true,
         [this] {
             EXPECT_EQ(mainWindowShows, 1);
             EXPECT_EQ(updates.installs, 0);
         }},
        {"copy fallback", [this, copied] { orchestrator->showCopyFallback(copied); },
         {QStringLiteral("複製最後的轉錄"), copied, QStringLiteral("複製")}, false,
         [this, copied] { EXPECT_EQ(pasteboardPlainText(), std::optional<QString>(copied)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        updates = FakeUpdateGate();
        mainWindowShows = 0;
        opener.opened.clear();

        c.show();
        expectPrompt(c.texts, c.blocking);
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_EQ(updates.installs, 0);
        EXPECT_EQ(pasteboard.writeCount(), 0);

        QSignalSpy changes(orchestrator.get(), &RecordingOrchestrator::stateChanged);
        panel->pressPromptAction();
        settle();
        c.checkAction();
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_FALSE(orchestrator->isBlockingPrompt());
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST_F(OrchestratorPromptsTest, ClosingAnyPromptReturnsToIdle)
{
    const std::function<void()> shows[] = {
        [this] { orchestrator->showAccessibilityPrompt(); },
        [this] { orchestrator->showSignInPrompt(); },
        [this] { orchestrator->showUpdatePrompt(); },
        [this] { orchestrator->showCopyFallback(QStringLiteral("text")); },
    };
    for (const auto& show : shows) {
        buildOrchestrator(true);
        show();
        SCOPED_TRACE(state().statusText().toStdString());
        ASSERT_TRUE(state().is(Kind::prompt));
        panel->closePrompt();
        EXPECT_TRUE(state().is(Kind::idle));
        EXPECT_FALSE(orchestrator->isBlockingPrompt());
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_EQ(pasteboard.writeCount(), 0);
        EXPECT_EQ(updates.installs + mainWindowShows, 0);
    }
}

TEST_F(OrchestratorPromptsTest, TheCopyActionLeavesExactlyThePlainText)
{
    pasteboard.copyFromOtherApplication({{{QStringLiteral("text/html"), QByteArray("<b>old</b>")},
                                          {QStringLiteral("text/plain"), QByteArray("old")}},
                                         {{QStringLiteral("image/png"), QByteArray("PNG")}}});
    const QString text = QStringLiteral("Ünïcödé 中文 🎙️\r\nline two");
    orchestrator->showCopyFallback(text);
    panel->pressPromptAction();
    EXPECT_EQ(pasteboardPlainText(), std::optional<QString>(text));
    EXPECT_TRUE(state().is(Kind::idle));

    // The static operation by itself does the same.
    RecordingOrchestrator::copyTextToPasteboard(QStringLiteral("again"));
    EXPECT_EQ(pasteboardPlainText(), std::optional<QString>(QStringLiteral("again")));
}

TEST_F(OrchestratorPromptsTest, TheShortcutOnlyShakesABlockingPrompt)
{
    prepareReadyToDictate();
    const std::function<void()> shows[] = {
        [this] { orchestrator->showAccessibilityPrompt(); },
        [this] { orchestrator->showSignInPrompt(); },
        [this] { orchestrator->showUpdatePrompt(); },
    };
    for (const auto& show : shows) {
        buildOrchestrator(true);
        show();
        const RecordingState prompt = state();
        SCOPED_TRACE(prompt.statusText().toStdString());
        panel->calls.clear();
        QSignalSpy changes(orchestrator.get(), &RecordingOrchestrator::stateChanged);

        orchestrator->toggleRecording();
        orchestrator->toggleRecording();
        panel->model.onConfirm();
        settle();

        EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("shake"), QStringLiteral("shake"), QStringLiteral("shake")}));
        EXPECT_TRUE(state() == prompt);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_TRUE(orchestrator->isBlockingPrompt());
        EXPECT_TRUE(panel->promptShown);
        EXPECT_EQ(recorder->starts, 0);
        EXPECT_TRUE(sounds.isEmpty());
    }
}

TEST_F(OrchestratorPromptsTest, TheShortcutClosesTheCopyPromptAndStartsANewDictation)
{
    prepareReadyToDictate();
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirm button" : "shortcut");
        buildOrchestrator(true);
        sounds.clear();
        orchestrator->showCopyFallback(QStringLiteral("last text"));
        panel->calls.clear();

        if (confirm)
            panel->model.onConfirm();
        else
            orchestrator->toggleRecording();
        settle();

        EXPECT_EQ(panel->calls,
                  (QStringList{QStringLiteral("hide"), QStringLiteral("updateState:recording:<none>"), QStringLiteral("showRecording")}));
        EXPECT_FALSE(panel->promptShown);
        EXPECT_TRUE(state().is(Kind::recording));
        EXPECT_TRUE(recorder->capturing);
        EXPECT_EQ(sounds, QList<Effect>{Effect::recordingStart});
        // Closed without the copy.
        EXPECT_EQ(pasteboard.writeCount(), 0);
        orchestrator->cancel();
    }
}

TEST_F(OrchestratorPromptsTest, TheAccessibilityPromptWhileRecordingCancelsTheDictationFirst)
{
    prepareReadyToDictate();
    startDictation();
    ASSERT_TRUE(recorder->capturing);
    ASSERT_TRUE(outputVolumeIsLowered());
    sounds.clear();

    orchestrator->showAccessibilityPrompt();
    settle();

    EXPECT_FALSE(recorder->capturing);
    EXPECT_EQ(currentOutputVolumes(), outputVolumes);
    EXPECT_TRUE(state() == RecordingState::prompt(accessibilityTexts.title, accessibilityTexts.message, accessibilityTexts.actionLabel));
    EXPECT_TRUE(orchestrator->isBlockingPrompt());
    EXPECT_TRUE(panel->promptShown);
    EXPECT_EQ(panel->calls.last(), QStringLiteral("showPrompt:需要輔助使用權限"));
    EXPECT_FALSE(orchestrator->activeApp());
    EXPECT_FALSE(escapeMonitor.pressEsc()) << "the cancelled dictation's Esc handler is still installed";
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_EQ(recorder->encodings(), 0);

    // The shortcut only shakes it now.
    panel->calls.clear();
    orchestrator->toggleRecording();
    EXPECT_EQ(panel->calls, QStringList{QStringLiteral("shake")});
}

TEST_F(OrchestratorPromptsTest, TheAccessibilityPromptWhileProcessingWaitsForTheRunsEnd)
{
    prepareReadyToDictate();
    startDictation();
    recorder->holdEncoding();
    stopDictationAfter(1s);
    ASSERT_TRUE(waitUntil([this] { return recorder->encodings() == 1; }));
    ASSERT_TRUE(state().is(Kind::processing));
    panel->calls.clear();

    orchestrator->showAccessibilityPrompt();
    settle();
    EXPECT_TRUE(state().is(Kind::processing));
    EXPECT_FALSE(panel->promptShown);

    recorder->releaseEncoding();
    ASSERT_TRUE(waitUntil([this] { return !orchestrator->hasProcessingTask(); }));
    settle();
    EXPECT_TRUE(state() == RecordingState::prompt(accessibilityTexts.title, accessibilityTexts.message, accessibilityTexts.actionLabel));
    EXPECT_TRUE(orchestrator->isBlockingPrompt());
    EXPECT_TRUE(panel->promptShown);
    EXPECT_EQ(panel->calls.last(), QStringLiteral("showPrompt:需要輔助使用權限"));
}

TEST_F(OrchestratorPromptsTest, APendingAccessibilityPromptWaitsUntilTheRunsCopyPromptIsClosed)
{
    prepareReadyToDictate();
    startDictation();
    recorder->holdEncoding();
    recorder->setOutcome(AudioEncodeOutcome::success(AudioRecordingResult{QByteArray("OggS"), QByteArray("OggS")}));
    stopDictationAfter(1s);
    ASSERT_TRUE(waitUntil([this] { return recorder->encodings() == 1; }));
    orchestrator->showAccessibilityPrompt();

    // The user moved to another application: the run ends in the copy prompt, which stays.
    setFrontmostApp(QStringLiteral("org.example.Browser"), QStringLiteral("Browser"));
    recorder->releaseEncoding();
    ASSERT_TRUE(waitUntil([this] { return !orchestrator->hasProcessingTask(); }));
    settle();
    ASSERT_TRUE(state().is(Kind::prompt));
    EXPECT_EQ(panel->promptTitle, QStringLiteral("複製最後的轉錄"));
    EXPECT_FALSE(orchestrator->isBlockingPrompt());

    // Once it is closed, the accessibility prompt follows.
    panel->closePrompt();
    settle();
    EXPECT_TRUE(state() == RecordingState::prompt(accessibilityTexts.title, accessibilityTexts.message, accessibilityTexts.actionLabel));
    EXPECT_TRUE(orchestrator->isBlockingPrompt());
    EXPECT_TRUE(panel->promptShown);
}

TEST_F(OrchestratorPromptsTest, APromptShownOverAnotherClosesTheFirstAndKeepsItsOwnState)
{
    orchestrator->showCopyFallback(QStringLiteral("text"));
    panel->calls.clear();

    orchestrator->showAccessibilityPrompt();

    EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("hide"), QStringLiteral("showPrompt:需要輔助使用權限")}));
    expectPrompt(accessibilityTexts, true);
}
