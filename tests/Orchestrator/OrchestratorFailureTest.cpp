// An unexpected exception in any step of a dictation (a broken recorder, a throwing observer of
// the history, a pasteboard that fails) ends that dictation in the error state with the error on
// the indicator, a log line and a captured error, never in a dictation stuck in `processing`; the
// next dictation runs normally.
#include "Orchestrator/OrchestratorTestSupport.h"

#include "Foundation/ErrorSink.h"
#include "Platform/CrashReporter.h"
#include "Platform/Fake/FakeCrashReporter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace std::chrono_literals;
using namespace vantu;
using namespace vantu::test;

namespace {

using Kind = RecordingState::Kind;
using Effect = SoundEffectPlayer::Effect;

const QString unexpectedError = QStringLiteral("發生未預期的錯誤，請再試一次");

// A pasteboard that fails whatever it is asked.
class BrokenPasteboard final : public Pasteboard {
public:
    qint64 changeCount() override { throw std::runtime_error("the clipboard is gone"); }
    QList<PasteboardItem> readItems() override { throw std::runtime_error("the clipboard is gone"); }
    void clearContents() override { throw std::runtime_error("the clipboard is gone"); }
    void writeItem(const PasteboardItem&) override { throw std::runtime_error("the clipboard is gone"); }
    std::shared_ptr<PasteChannel> pasteChannel() override { throw std::runtime_error("the clipboard is gone"); }
};

class OrchestratorFailureTest : public OrchestratorTestBase {
protected:
    void SetUp() override
    {
        OrchestratorTestBase::SetUp();
        if (HasFatalFailure())
            return;
        CrashReporter::setShared(&reporter);
        CrashReporter::installErrorSink();
        prepareReadyToDictate();
    }
    void TearDown() override
    {
        OrchestratorTestBase::TearDown();
        ErrorSink::setHandler({});
        CrashReporter::setShared(nullptr);
    }

    void scriptAnswers(const QString& transcript, const QString& polished)
    {
        service.enqueue("POST", transcribePath,
                        FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", transcript}, {"likelyNoSpeech", false}})));
        service.enqueue("POST", polishPath,
                        FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", polished}, {"provider", "fake"}})));
    }

    bool loggedCritical(const QString& prefix) const
    {
        for (const CapturedLog::Line& line : log.lines()) {
            if (line.category == QStringLiteral("ai.vantu.app.Orchestrator") && line.type == QtCriticalMsg
                && line.message.startsWith(prefix))
                return true;
        }
        return false;
    }

    FakeCrashReporter reporter;
    BrokenPasteboard brokenPasteboard;
    QObject observerOwner;
};

} // namespace

TEST_F(OrchestratorFailureTest, AnExceptionInAnyStepEndsTheDictationInTheErrorState)
{
    enum class Step { captureStart, stop, encoding, historyObserver, paste };
    enum class Trigger { shortcut, confirmButton };
    struct Case {
        const char* name;
        Step step;
        Trigger trigger;     // what stops the dictation
        QString task;        // the task whose failure is reported
        QString description; // of the captured error
    };
    const QString processing = QStringLiteral("RecordingOrchestrator.processing");
    const Case cases[] = {
        {"the capture does not start", Step::captureStart, Trigger::shortcut, QStringLiteral("RecordingOrchestrator.captureStart"),
         QStringLiteral("the capture did not start")},
        {"the stop throws", Step::stop, Trigger::shortcut, processing, QStringLiteral("the recording was lost")},
        {"the encoder throws", Step::encoding, Trigger::shortcut, processing, QString()},
        {"the encoder throws, stopped by the confirm button", Step::encoding, Trigger::confirmButton, processing, QString()},
        {"an observer of the history throws", Step::historyObserver, Trigger::shortcut, processing,
         QStringLiteral("observer failed")},
        {"the paste throws", Step::paste, Trigger::confirmButton, processing, QStringLiteral("the clipboard is gone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildOrchestrator(true);
        reporter.clear();
        log.clear();
        sounds.clear();
        recorder->setOutcome(AudioEncodeOutcome::success({QByteArray("stt"), QByteArray("audio")}));
        const bool reachesTheService = c.step == Step::historyObserver || c.step == Step::paste;
        if (reachesTheService)
            scriptAnswers(QStringLiteral("please call me back"), QStringLiteral("Please call me back."));
        QObject observer;
        recorder->failStart = c.step == Step::captureStart;
        recorder->failStop = c.step == Step::stop;
        recorder->setFailEncoding(c.step == Step::encoding);
        if (c.step == Step::historyObserver) {
            NotificationCenter::defaultCenter().addObserver(QStringLiteral("dictationRecordSaved"), &observer,
                                                            [](const Notification&) { throw std::runtime_error("observer failed"); });
        }
        if (c.step == Step::paste)
            Pasteboard::setGeneral(&brokenPasteboard);

        orchestrator->toggleRecording();
        settle();
        if (c.step != Step::captureStart) {
            ASSERT_TRUE(state().is(Kind::recording));
            clock->advance(1500ms);
            if (c.trigger == Trigger::shortcut)
                orchestrator->toggleRecording();
            else
                panel->model.onConfirm();
        }
        ASSERT_TRUE(waitUntil([this] { return state().is(Kind::error) && !orchestrator->hasProcessingTask(); }))
            << "the dictation did not end in the error state";
        Pasteboard::setGeneral(&pasteboard);

        // The user sees and hears the error.
        EXPECT_EQ(state().message(), unexpectedError);
        EXPECT_EQ(panel->calls.last(), QStringLiteral("showError:%1").arg(unexpectedError));
        EXPECT_EQ(sounds.last(), Effect::error);
        // The dictation is over: the microphone, the volume and Esc are released.
        EXPECT_FALSE(recorder->capturing);
        EXPECT_FALSE(outputVolumeIsLowered());
        EXPECT_FALSE(escapeMonitor.onEscPressed);
        // The failure is in the log and with the crash reporter, once.
        EXPECT_TRUE(loggedCritical(QStringLiteral("Task %1 failed: ").arg(c.task)))
            << orchestratorLog().join(u'\n').toStdString();
        const QList<CrashReporter::CapturedError> captured = reporter.capturedErrors();
        ASSERT_EQ(captured.size(), 1);
        EXPECT_EQ(captured.first().context.value(QStringLiteral("name")).toString(), c.task);
        if (!c.description.isEmpty()) {
            EXPECT_EQ(captured.first().description, c.description);
        }

        // Nothing is left over to disturb the next dictation.
        recorder->failStart = false;
        recorder->failStop = false;
        recorder->setFailEncoding(false);
        NotificationCenter::defaultCenter().removeObservers(&observer);
        scriptAnswers(QStringLiteral("see you tomorrow"), QStringLiteral("See you tomorrow."));
        sounds.clear();
        keyboard = FakeSyntheticKeyboard();
        orchestrator->toggleRecording();
        settle();
        ASSERT_TRUE(state().is(Kind::recording));
        stopDictationAfter(1500ms);
        ASSERT_TRUE(waitForIdle());
        EXPECT_EQ(pastedText(), std::optional<QString>(QStringLiteral("See you tomorrow.")));
        EXPECT_EQ(sounds, (QList<Effect>{Effect::recordingStart, Effect::recordingStop}));
        service.clearRequests();
    }
}

TEST_F(OrchestratorFailureTest, AFailureOfACancelledRunLeavesTheNextDictationAlone)
{
    // The encoder fails only after the user has cancelled and started the next dictation.
    recorder->setOutcome(AudioEncodeOutcome::success({QByteArray("stt"), QByteArray("audio")}));
    recorder->holdEncoding();
    recorder->setFailEncoding(true);
    startDictation();
    stopDictationAfter(1500ms);
    ASSERT_TRUE(waitUntil([this] { return recorder->encodings() == 1; }));
    orchestrator->cancel();
    startDictation();
    ASSERT_TRUE(state().is(Kind::recording));
    sounds.clear();

    recorder->releaseEncoding();
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(waitUntil([this] { return !reporter.capturedErrors().isEmpty(); }));
    settle();

    // Reported, but the dictation under way goes on untouched.
    EXPECT_TRUE(loggedCritical(QStringLiteral("Task RecordingOrchestrator.processing failed: ")));
    EXPECT_TRUE(state().is(Kind::recording));
    EXPECT_TRUE(recorder->capturing);
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_FALSE(orchestrator->hasProcessingTask());
}
