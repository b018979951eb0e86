// A dictation against a service that answers, but too slowly to ever finish: the run must end at
// the request's deadline and say so, instead of holding the dictation for ever.
#include "Orchestrator/OrchestratorTestSupport.h"

#include "Service/TransportError.h"

using namespace std::chrono_literals;
using namespace vantu;
using namespace vantu::test;

namespace {

using Kind = RecordingState::Kind;
using Effect = SoundEffectPlayer::Effect;

class SlowServiceDictationTest : public OrchestratorTestBase {
protected:
    void SetUp() override
    {
        OrchestratorTestBase::SetUp();
        if (HasFatalFailure())
            return;
        prepareReadyToDictate();
        recorder->setOutcome(AudioEncodeOutcome::success({QByteArray("OggS upload"), QByteArray("OggS archive")}));
    }
};

} // namespace

TEST_F(SlowServiceDictationTest, ATricklingTranscriptionEndsTheDictationWithTheTimeOut)
{
    // One byte a second of an answer far longer than the deadline allows.
    const QByteArray body = R"({"text":")" + QByteArray(400, 'x') + R"(","likelyNoSpeech":false})";
    service.route("POST", transcribePath, FakeResponse::trickle(FakeResponse::json(200, body)));

    startDictation();
    ASSERT_TRUE(state().is(Kind::recording));
    sounds.clear();
    stopDictationAfter(1500ms);
    ASSERT_TRUE(waitUntil([this] { return !service.requests("POST", transcribePath).isEmpty(); }));

    ASSERT_TRUE(FakeService::trickleInto(client, clock.clock(), int(std::chrono::duration_cast<std::chrono::seconds>(
                                                                        VantuAPIClient::dictationDeadline)
                                                                        .count())));
    ASSERT_TRUE(waitForProcessingEnd()) << "the dictation is still held by the trickling answer";
    settle();

    const QString message = TransportError::timedOut().description();
    ASSERT_TRUE(state().is(Kind::error));
    EXPECT_EQ(state().message(), message);
    EXPECT_EQ(panel->calls.last(), QStringLiteral("showError:%1").arg(message));
    EXPECT_EQ(sounds, (QList<Effect>{Effect::recordingStop, Effect::error}));
    EXPECT_TRUE(service.requests("POST", polishPath).isEmpty());

    // The next dictation starts as from idle.
    startDictation();
    EXPECT_TRUE(state().is(Kind::recording));
}
