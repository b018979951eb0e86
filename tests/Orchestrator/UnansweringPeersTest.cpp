// A dictation while the desktop's peers do not answer: a browser whose accessibility tree never
// replies and a keyring whose lookups block. The shortcut's feedback (the capture, the start sound,
// the indicator) comes before either answers, the GUI thread keeps running queued calls meanwhile,
// and the automatic mode follows the browser's address when it finally arrives.
#include "Orchestrator/OrchestratorTestSupport.h"

#include "Dictation/BrowserURLDetector.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;
using namespace vantu;
using namespace vantu::test;

namespace {

using Kind = RecordingState::Kind;
using Effect = SoundEffectPlayer::Effect;

const QString browserID = QStringLiteral("org.example.Browser");

class UnansweringPeersTest : public OrchestratorTestBase {
protected:
    void SetUp() override
    {
        OrchestratorTestBase::SetUp();
        if (HasFatalFailure())
            return;
        prepareReadyToDictate();
        BrowserURLDetector::registerBrowserForTesting(browserID);
        setFrontmostApp(browserID, QStringLiteral("Browser"));
        const qint64 browser = runningApps.last().processID;
        // The browser's window shows the address in its address field; its focus is a text area.
        auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
        window->addChild(AccessibleRole::textField)->setValue(QStringLiteral("mail.example.com/inbox"));
        accessibility.setFocusedWindow(browser, window);
        accessibility.setFocusedElement(browser, std::make_shared<FakeAccessibleElement>(AccessibleRole::textArea));
        recorder->setOutcome(AudioEncodeOutcome::success({QByteArray("OggS stt"), QByteArray("OggS audio")}));
        secrets.clearCalls();
    }

    void TearDown() override
    {
        // Every held question answers before the base waits for the desktop queue.
        accessibility.release();
        secrets.release();
        OrchestratorTestBase::TearDown();
    }

    QStringList keyringReads() const { return secrets.calls().filter(QStringLiteral("read ")); }
    std::optional<QString> resolvedName() const
    {
        const auto resolved = orchestrator->resolvedMode();
        return resolved && resolved->mode ? std::optional<QString>(resolved->mode->name()) : std::nullopt;
    }
};

TEST_F(UnansweringPeersTest, TheShortcutAnswersAtOnceAndTheRunWaitsOnlyWhereItNeedsTheDesktop)
{
    accessibility.hold();
    secrets.hold();

    orchestrator->toggleRecording();
    ASSERT_TRUE(waitUntil([this] { return recorder->capturing; }));
    // The feedback is there while the browser still has not said its address.
    ASSERT_TRUE(waitUntil([this] { return accessibility.waitingQueries() == 1; }));
    EXPECT_TRUE(state().is(Kind::recording));
    EXPECT_EQ(sounds, QList<Effect>{Effect::recordingStart});
    EXPECT_EQ(panel->calls, (QStringList{QStringLiteral("updateState:recording:<none>"), QStringLiteral("showRecording")}));

    // A call queued to the GUI thread runs while both peers are held.
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&ran] { return ran; }));
    EXPECT_EQ(accessibility.waitingQueries(), 1);

    // The stop, the encoding and the requests to the service do not wait for either peer: the token
    // comes from memory.
    service.enqueue("POST", transcribePath,
                    FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", "hello there"}, {"likelyNoSpeech", false}})));
    service.enqueue("POST", polishPath,
                    FakeResponse::json(200, QJsonDocument(QJsonObject{{"text", "Hello there."}, {"provider", "fake"}, {"model", "fake"}})));
    clock->advance(1500ms);
    orchestrator->toggleRecording();
    ASSERT_TRUE(waitUntil([this] { return !service.requests("POST", polishPath).isEmpty(); }));
    EXPECT_EQ(service.requests("POST", transcribePath).size(), 1);
    // Only the paste waits for the desktop: it asks which application is in front.
    ASSERT_TRUE(waitUntil([this] { return orchestrator->polishedText() == QStringLiteral("Hello there."); }));
    EXPECT_TRUE(state().is(Kind::processing));
    EXPECT_TRUE(keyboard.events().isEmpty());
    EXPECT_TRUE(keyringReads().isEmpty()) << keyringReads().join(u',').toStdString();
    EXPECT_EQ(secrets.waitingReads(), 0);

    accessibility.release();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(keyboard.events().size(), 2) << "the paste chord";
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Flow complete")));
    // The paste compared the application without asking the browser's address again.
    EXPECT_EQ(accessibility.windowQueries(), 1);
    EXPECT_EQ(accessibility.abandonedQueries(), 0);
    EXPECT_TRUE(keyringReads().isEmpty());
}

TEST_F(UnansweringPeersTest, TheModeIsResolvedAgainWhenTheAddressArrivesAndTheLabelFollows)
{
    addMode({QStringLiteral("Default"), 0, true, true});
    addMode({QStringLiteral("Mail"), 1, true, false, {}, {QStringLiteral("mail.example.com")}});
    accessibility.hold();

    orchestrator->toggleRecording();
    ASSERT_TRUE(waitUntil([this] { return recorder->capturing && accessibility.waitingQueries() == 1; }));
    // Before the address: the browser is known, and so is its mode without an address.
    ASSERT_TRUE(waitUntil([this] { return orchestrator->activeApp().has_value(); }));
    EXPECT_EQ(orchestrator->activeApp()->browserURL, std::nullopt);
    EXPECT_EQ(resolvedName(), std::optional<QString>(QStringLiteral("Default")));
    EXPECT_EQ(panel->model.modeName, std::optional<QString>(QStringLiteral("Default")));

    accessibility.release();
    ASSERT_TRUE(waitUntil([this] { return panel->model.modeName == std::optional<QString>(QStringLiteral("Mail")); }));
    EXPECT_EQ(resolvedName(), std::optional<QString>(QStringLiteral("Mail")));
    EXPECT_EQ(orchestrator->resolvedMode()->matchReason.kind, ModeResolver::MatchReason::Kind::urlBinding);
    EXPECT_EQ(orchestrator->activeApp()->browserURL, std::optional<QString>(QStringLiteral("https://mail.example.com/inbox")));
    EXPECT_TRUE(state().is(Kind::recording));
    settle();
    EXPECT_TRUE(orchestratorLogged(
        QtInfoMsg, QStringLiteral("Active app — Browser | bundleID: org.example.Browser | browserURL: https://mail.example.com/inbox")));
    EXPECT_TRUE(orchestratorLogged(QtInfoMsg, QStringLiteral("Mode resolved: Mail (reason: urlBinding(\"mail.example.com\"))")));
}

} // namespace
