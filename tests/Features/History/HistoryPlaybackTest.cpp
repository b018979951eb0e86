// Playback of a record's audio in the history model, on the fake player: which audio plays, the
// play/pause/seek states, the position timer on the test clock and the end of the audio.
#include "Features/History/HistoryViewModel.h"

#include "Audio/AudioBuffer.h"
#include "Audio/AudioConverter.h"
#include "Audio/OGGOpusDecoder.h"
#include "Audio/OGGOpusEncoder.h"
#include "Features/SignedInStore.h"
#include "Foundation/Clock.h"
#include "Platform/Fake/FakeAudioPlayer.h"

#include <QPointer>
#include <QSignalSpy>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <vector>

using namespace vantu;
using namespace std::chrono_literals;

namespace {

const QString owner = QStringLiteral("owner@example.com");

// A 48 kHz mono 16-bit WAV of `seconds` of silence.
QByteArray wav(double seconds)
{
    const auto bytes = quint32(std::lround(seconds * 48000) * 2);
    return AudioConverter::wavHeader(1, 48000, bytes) + QByteArray(qsizetype(bytes), '\0');
}

// `seconds` of a 440 Hz tone, written by our Ogg/Opus writer.
QByteArray oggTone(double seconds)
{
    std::vector<float> samples(size_t(std::lround(seconds * 48000)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / 48000));
    return *OGGOpusEncoder::encode({AudioBuffer::fromMono(samples)}, std::nullopt, 16000);
}

// Log lines of any category while alive.
class LogLines {
public:
    LogLines() { s_lines = &m_lines; m_previous = qInstallMessageHandler(&LogLines::handle); }
    ~LogLines() { qInstallMessageHandler(m_previous); s_lines = nullptr; }
    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (s_lines)
            s_lines->append(message);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

// Holds a playback's decoding on the pool until opened, or until that decoding is cancelled.
class DecodeGate {
public:
    std::function<void(const CancellationToken&)> function()
    {
        return [state = m_state](const CancellationToken& cancellation) {
            const CancellationToken::CallbackId id = cancellation.onCancel([state] {
                const std::lock_guard lock(state->mutex);
                state->changed.notify_all();
            });
            {
                std::unique_lock lock(state->mutex);
                ++state->entered;
                state->changed.notify_all();
                // A hang guard only.
                state->changed.wait_for(lock, 60s, [&] { return state->open || cancellation.isCancelled(); });
                state->sawCancellation = cancellation.isCancelled();
            }
            cancellation.removeCallback(id);
        };
    }
    bool waitEntered() const
    {
        return test::waitUntil([this] {
            const std::lock_guard lock(m_state->mutex);
            return m_state->entered > 0;
        });
    }
    void open()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    bool sawCancellation() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->sawCancellation;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        bool open = false;
        bool sawCancellation = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class HistoryPlaybackTest : public test::SignedInStore {
protected:
    void SetUp() override
    {
        SignedInStore::SetUp();
        AudioPlayer::setFactory([this](const WAVFile& file) {
            auto player = std::make_unique<FakeAudioPlayer>(file);
            players.append(player.get());
            return player;
        });
    }
    void TearDown() override
    {
        model.reset();
        AudioPlayer::setFactory({});
        SignedInStore::TearDown();
    }

    std::shared_ptr<DictationRecord> record(const std::optional<QByteArray>& audio,
                                            const std::optional<QByteArray>& stt = std::nullopt)
    {
        auto row = std::make_shared<DictationRecord>(QStringLiteral("raw"), QStringLiteral("polished"), 1, 8, audio, stt,
                                                     std::nullopt, std::nullopt, owner);
        context().insert(row);
        context().save();
        return row;
    }

    FakeAudioPlayer* current() const { return qobject_cast<FakeAudioPlayer*>(model->player()); }

    // Until every decoding for playback has ended and what it handed to the GUI thread has run.
    bool settle()
    {
        if (!test::waitUntil([this] { return model->playbackDecodeJobCountForTesting() == 0; }))
            return false;
        bool settled = false;
        QMetaObject::invokeMethod(model.get(), [&] { settled = true; }, Qt::QueuedConnection);
        return test::waitUntil([&] { return settled; });
    }

    struct State {
        PersistentIdentifier playing;
        bool hasPlayer;
        bool isPlaying;
        bool hasTimer;
        double currentTime, progress, duration;
        friend bool operator==(const State&, const State&) = default;
        friend std::ostream& operator<<(std::ostream& out, const State& s)
        {
            return out << "{playing " << s.playing.primaryKey << ", player " << s.hasPlayer << ", isPlaying "
                       << s.isPlaying << ", timer " << s.hasTimer << ", time " << s.currentTime << ", progress "
                       << s.progress << ", duration " << s.duration << "}";
        }
    };
    State state() const
    {
        return {model->playingRecordID(), model->player() != nullptr, model->isPlaying(), model->progressTimer() != nullptr,
                model->playbackCurrentTime(), model->playbackProgress(), model->playbackDuration()};
    }
    static State playing(const std::shared_ptr<DictationRecord>& r, double time, double duration)
    {
        return {r->persistentModelID(), true, true, true, time, time / duration, duration};
    }
    static State paused(const std::shared_ptr<DictationRecord>& r, double time, double duration)
    {
        return {r->persistentModelID(), true, false, false, time, time / duration, duration};
    }
    static inline const State stopped{{}, false, false, false, 0, 0, 0};

    QList<QPointer<FakeAudioPlayer>> players;
    std::unique_ptr<HistoryViewModel> model = std::make_unique<HistoryViewModel>();
};

} // namespace

TEST_F(HistoryPlaybackTest, ToggleOnOneRecordPlaysPausesAndResumesWhereItStood)
{
    const auto r = record(wav(8));
    model->togglePlayback(r);
    EXPECT_EQ(state(), playing(r, 0, 8));
    ASSERT_EQ(players.size(), 1);
    EXPECT_TRUE(current()->isPlaying());
    EXPECT_FLOAT_EQ(current()->volume(), 1.0f);

    // The position follows the player at every tick of the timer, only while playing.
    m_clock->advance(HistoryViewModel::progressInterval);
    EXPECT_EQ(state(), playing(r, 0.05, 8));
    m_clock->advance(950ms);
    EXPECT_EQ(state(), playing(r, 1, 8));

    model->togglePlayback(r);
    EXPECT_EQ(state(), paused(r, 1, 8));
    EXPECT_FALSE(current()->isPlaying());
    m_clock->advance(2s);
    EXPECT_EQ(state(), paused(r, 1, 8));

    // A seek on a paused record shows at once and stays paused; play resumes from there.
    model->seek(0.5);
    EXPECT_EQ(state(), paused(r, 4, 8));
    EXPECT_FALSE(current()->isPlaying());
    model->togglePlayback(r);
    EXPECT_EQ(state(), playing(r, 4, 8));
    m_clock->advance(500ms);
    EXPECT_EQ(state(), playing(r, 4.5, 8));
    EXPECT_EQ(players.size(), 1) << "the same player resumed";
    EXPECT_EQ(current()->playCount(), 2);

    // A seek while playing keeps playing from the new place.
    model->seek(0.25);
    EXPECT_EQ(state(), playing(r, 2, 8));
    m_clock->advance(1s);
    EXPECT_EQ(state(), playing(r, 3, 8));
}

TEST_F(HistoryPlaybackTest, ToggleOnAnotherRecordStopsTheFirstAndPlaysTheOtherFromItsStart)
{
    const auto a = record(wav(8));
    const auto b = record(wav(2));
    for (const bool pauseFirst : {false, true}) {
        SCOPED_TRACE(pauseFirst ? "from paused" : "from playing");
        model->togglePlayback(a);
        m_clock->advance(1s);
        if (pauseFirst)
            model->togglePlayback(a);
        QPointer<FakeAudioPlayer> first = current();
        QSignalSpy ids(model.get(), &HistoryViewModel::playingRecordIDChanged);

        model->togglePlayback(b);
        EXPECT_TRUE(first.isNull()) << "the first player is stopped and let go";
        EXPECT_EQ(ids.count(), 2) << "stopped, then the other record";
        EXPECT_EQ(state(), playing(b, 0, 2));
        m_clock->advance(500ms);
        EXPECT_EQ(state(), playing(b, 0.5, 2));
        model->stopPlayback();
        EXPECT_EQ(state(), stopped);
    }
}

TEST_F(HistoryPlaybackTest, SeekWhileStoppedChangesNothing)
{
    QSignalSpy progress(model.get(), &HistoryViewModel::playbackProgressChanged);
    QSignalSpy time(model.get(), &HistoryViewModel::playbackCurrentTimeChanged);
    model->seek(0.5);
    EXPECT_EQ(state(), stopped);
    EXPECT_EQ(progress.count() + time.count(), 0);
    EXPECT_TRUE(players.isEmpty());
}

TEST_F(HistoryPlaybackTest, TheEndOfTheAudioStopsAndTheNextToggleStartsOver)
{
    const auto r = record(wav(3));
    model->togglePlayback(r);
    m_clock->advance(3s);
    QPointer<FakeAudioPlayer> ended = current();
    ended->finishPlaying();
    ASSERT_TRUE(test::waitUntil([&] { return state() == stopped; }));
    EXPECT_TRUE(ended.isNull());

    model->togglePlayback(r);
    EXPECT_EQ(state(), playing(r, 0, 3));
    EXPECT_EQ(players.size(), 2);
}

TEST_F(HistoryPlaybackTest, AnEndReportedByAPlayerThatWasReplacedLeavesTheNewRecordPlaying)
{
    const auto a = record(wav(3));
    const auto b = record(wav(5));
    model->togglePlayback(a);
    current()->finishPlaying();  // its stop is queued …
    model->togglePlayback(b);    // … and the user starts another record before it runs
    QPointer<FakeAudioPlayer> second = current();
    bool settled = false;
    QMetaObject::invokeMethod(model.get(), [&] { settled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(test::waitUntil([&] { return settled; }));

    EXPECT_EQ(state(), playing(b, 0, 5));
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(current(), second.data());
}

TEST_F(HistoryPlaybackTest, KeptAudioPlaysBeforeUploadedAudioAndOggIsDecodedFirst)
{
    const QByteArray tone = oggTone(1.5);
    const QByteArray undecodableOgg = QByteArray("OggS") + QByteArray(300, '\x7f');
    struct Case {
        const char* name;
        std::optional<QByteArray> audio, stt;
        std::optional<double> duration;  // none: nothing plays
    };
    const QList<Case> cases = {
        {"both: the kept audio", wav(2), wav(3), 2},
        {"only the uploaded audio", std::nullopt, wav(3), 3},
        {"kept Ogg/Opus over uploaded WAV", tone, wav(3), 1.5},
        {"undecodable Ogg is refused as it is", undecodableOgg, wav(3), std::nullopt},
        {"bytes of no audio format", QByteArray("not audio at all"), std::nullopt, std::nullopt},
        {"no audio at all", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        players.clear();
        const auto r = record(c.audio, c.stt);
        LogLines log;
        model->togglePlayback(r);
        ASSERT_TRUE(settle());
        if (!c.duration) {
            EXPECT_EQ(state(), stopped);
            EXPECT_TRUE(players.isEmpty());
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(players.size(), 1);
        const WAVFile& file = current()->file();
        EXPECT_EQ(file.sampleRate(), 48000);
        EXPECT_EQ(file.channelCount(), 1);
        EXPECT_EQ(file.bitsPerSample(), 16);
        // Ogg/Opus decodes in whole 20 ms packets with the encoder's pre-skip in front.
        EXPECT_NEAR(model->playbackDuration(), *c.duration, 0.03);
        EXPECT_TRUE(model->isPlaying());
        model->stopPlayback();
    }
}

TEST_F(HistoryPlaybackTest, DeletingThePlayingRecordStopsItAndDeletingAnotherDoesNot)
{
    signIn(owner);
    const auto a = record(wav(4));
    const auto b = record(wav(4));
    model->loadFirstPage(context());
    model->togglePlayback(a);
    m_clock->advance(1s);

    model->remove(b, context());
    EXPECT_EQ(state(), playing(a, 1, 4));
    model->remove(a, context());
    EXPECT_EQ(state(), stopped);
    EXPECT_TRUE(players.first().isNull());
}

TEST_F(HistoryPlaybackTest, ClearingTheHistoryStopsPlayback)
{
    signIn(owner);
    const auto a = record(wav(4));
    model->togglePlayback(a);
    model->togglePlayback(a);  // paused
    model->deleteAll(context());
    EXPECT_EQ(state(), stopped);
    ASSERT_TRUE(test::waitUntil([this] { return !model->isDeletingAll(); }));
}

TEST_F(HistoryPlaybackTest, OggIsDecodedOffTheGuiThreadWhileTheRecordAlreadyShowsAsPlaying)
{
    const QByteArray ogg = oggTone(2);
    const auto r = record(ogg);
    DecodeGate gate;
    model->setPlaybackDecodeGateForTesting(gate.function());
    model->togglePlayback(r);
    ASSERT_TRUE(gate.waitEntered()) << "the decoding runs on the pool, and the toggle has returned";
    EXPECT_TRUE(model->isDecodingPlayback());
    EXPECT_EQ(state(), (State{r->persistentModelID(), false, true, false, 0, 0, 0}));

    // Meanwhile a toggle pauses what will start, another resumes it, a third pauses it again; a
    // seek is kept for it.
    model->togglePlayback(r);
    model->togglePlayback(r);
    model->togglePlayback(r);
    EXPECT_FALSE(model->isPlaying());
    model->seek(0.5);
    EXPECT_DOUBLE_EQ(model->playbackProgress(), 0.5);
    EXPECT_TRUE(players.isEmpty());

    gate.open();
    ASSERT_TRUE(test::waitUntil([this] { return model->player() != nullptr; }));
    EXPECT_FALSE(model->isDecodingPlayback());
    ASSERT_EQ(players.size(), 1);
    // Every packet of our writer decodes to 20 ms.
    const qsizetype packets = OGGOpusDecoder::packets(ogg).size();
    const double duration = double(packets * 960) / 48000;
    EXPECT_EQ(state(), paused(r, duration / 2, duration));
    EXPECT_EQ(current()->playCount(), 0);
    EXPECT_EQ(current()->file().samples().size(), packets * 960 * 2) << "16-bit PCM";

    model->togglePlayback(r);
    EXPECT_EQ(state(), playing(r, duration / 2, duration));
    m_clock->advance(500ms);
    EXPECT_EQ(state(), playing(r, duration / 2 + 0.5, duration));
    EXPECT_FALSE(gate.sawCancellation());
}

TEST_F(HistoryPlaybackTest, StoppingOrLeavingWhileDecodingCancelsTheDecodingAndPlaysNothingOfIt)
{
    signIn(owner);
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<DictationRecord>& decoding, const std::shared_ptr<DictationRecord>& other)> interrupt;
        // What plays afterwards: the other record, or nothing.
        bool otherPlays;
    };
    const QList<Case> cases{
        {"playback stopped (the card collapsed)", [this](const auto&, const auto&) { model->stopPlayback(); }, false},
        {"the record deleted", [this](const auto& decoding, const auto&) { model->remove(decoding, context()); }, false},
        {"the history cleared", [this](const auto&, const auto&) { model->deleteAll(context()); }, false},
        {"another record started", [this](const auto&, const auto& other) { model->togglePlayback(other); }, true},
        {"the screen gone", [this](const auto&, const auto&) { model.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model = std::make_unique<HistoryViewModel>();
        players.clear();
        const auto decoding = record(oggTone(3));
        const auto other = record(wav(2));
        model->loadFirstPage(context());
        DecodeGate gate;
        model->setPlaybackDecodeGateForTesting(gate.function());
        model->togglePlayback(decoding);
        ASSERT_TRUE(gate.waitEntered());

        c.interrupt(decoding, other);
        if (!model) {
            // The model waited for its decoding, which saw the cancellation and ended.
            EXPECT_TRUE(gate.sawCancellation());
            EXPECT_TRUE(players.isEmpty());
            continue;
        }
        ASSERT_TRUE(settle());
        EXPECT_TRUE(gate.sawCancellation());
        EXPECT_FALSE(model->isDecodingPlayback());
        if (c.otherPlays) {
            EXPECT_EQ(state(), playing(other, 0, 2));
            EXPECT_EQ(players.size(), 1);
        } else {
            EXPECT_EQ(state(), stopped);
            EXPECT_TRUE(players.isEmpty());
        }
        ASSERT_TRUE(test::waitUntil([this] { return !model->isDeletingAll(); }));
    }
}
