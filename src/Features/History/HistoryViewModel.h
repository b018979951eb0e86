#pragma once

#include "Dictation/PolishService.h"
#include "Dictation/TranscriptionService.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/Clock.h"
#include "Foundation/JobSet.h"
#include "Models/DictationRecord.h"
#include "Models/PersistentIdentifier.h"
#include "Models/Predicate.h"
#include "Platform/AudioPlayer.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace vantu {

class ModelContainer;
class ModelContext;
class VantuAPIClient;

using DictationRecordList = QList<std::shared_ptr<DictationRecord>>;

// The model of the history screen: the signed-in user's dictations, newest first, in pages of 50,
// narrowed by the search text; deletion of one record or of every record in the store; the playback
// of a record's audio; and the re-transcription of a record. Lives on the GUI thread; every
// operation on the store takes the store's main context.
//
// Pages without search text are fetched on the GUI thread (on the time index, 50 rows). A searched
// page may have to scan every record, so it runs on a context of its own on a worker thread (the
// main context saved first, so that the worker sees every record); its rows are applied on the GUI
// thread only when no newer first page was asked for meanwhile. Clearing the history deletes on a
// worker thread too: the list is empty at once, `isDeletingAll` is true until the store is done,
// and a first page asked for meanwhile is loaded when it is. Both are jobs of the model: destroying
// it stops a search at once (its statements are interrupted) and waits for a deletion to end, so
// the deletion is never undone half-way by a quit.
//
// Playback: one record at a time, through the platform's AudioPlayer, from the record's kept audio
// (else its uploaded audio). Ogg/Opus is decoded to 16-bit PCM on the thread pool: meanwhile the
// record is already the playing one (a toggle pauses or resumes what will start, a seek is kept for
// it), and stopping playback, or this model going, cancels the decoding. The position is published
// every `progressInterval` on Foundation's clock, only while playing. The end of the audio stops
// playback, unless another record has been started since that player reported it.
//
// Re-transcription: one run at a time. A run outlives the screen: it holds the services and the
// context it works through, touches this object only while it exists, and before writing looks the
// record up again, so that a record deleted meanwhile is not brought back.
//
// Properties notify only when their value changes (`records`: other rows or another order).
class HistoryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(vantu::DictationRecordList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY isLoadingMoreChanged)
    // The notification is not called searchTextChanged: that name is the operation that restarts
    // the delayed reload.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextEdited)
    Q_PROPERTY(vantu::Timer* reloadTask READ reloadTask NOTIFY reloadTaskChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isDeletingAll READ isDeletingAll NOTIFY isDeletingAllChanged)
    Q_PROPERTY(vantu::PersistentIdentifier playingRecordID READ playingRecordID NOTIFY playingRecordIDChanged)
    Q_PROPERTY(double playbackProgress READ playbackProgress NOTIFY playbackProgressChanged)
    Q_PROPERTY(double playbackCurrentTime READ playbackCurrentTime NOTIFY playbackCurrentTimeChanged)
    Q_PROPERTY(double playbackDuration READ playbackDuration NOTIFY playbackDurationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(vantu::AudioPlayer* player READ player NOTIFY playerChanged)
    Q_PROPERTY(vantu::Timer* progressTimer READ progressTimer NOTIFY progressTimerChanged)
    Q_PROPERTY(vantu::PersistentIdentifier retranscribingRecordID READ retranscribingRecordID NOTIFY retranscribingRecordIDChanged)
public:
    static constexpr int pageSize = 50;
    static constexpr std::chrono::milliseconds searchDelay{300};
    static constexpr std::chrono::milliseconds progressInterval{50};

    explicit HistoryViewModel(QObject* parent = nullptr);
    // Re-transcriptions go through `client` instead of VantuAPIClient::shared().
    explicit HistoryViewModel(VantuAPIClient& client, QObject* parent = nullptr);
    ~HistoryViewModel() override;

    const DictationRecordList& records() const { return m_records; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    // The timer of the latest delayed reload; kept after it fired, replaced at the next change.
    Timer* reloadTask() const { return m_reloadTask; }
    // A first page is being fetched off the GUI thread.
    bool isLoading() const { return m_isLoading; }
    bool isDeletingAll() const { return m_isDeletingAll; }

    // An invalid identifier when nothing plays.
    PersistentIdentifier playingRecordID() const { return m_playingRecordID; }
    double playbackProgress() const { return m_playbackProgress; }
    double playbackCurrentTime() const { return m_playbackCurrentTime; }
    double playbackDuration() const { return m_playbackDuration; }
    bool isPlaying() const { return m_isPlaying; }
    AudioPlayer* player() const { return m_player.get(); }
    Timer* progressTimer() const { return m_progressTimer; }
    // An invalid identifier when no record is being transcribed again.
    PersistentIdentifier retranscribingRecordID() const { return m_retranscribingRecordID; }
    TranscriptionService& transcriptionService() { return m_transcriptionService; }
    PolishService& polishService() { return m_polishService; }

    // The signed-in user's records (none when signed out), narrowed by the search text as typed:
    // case and accents ignored, in the polished text or the raw transcript.
    Predicate makePredicate() const;

    void loadFirstPage(ModelContext& context);
    void loadMore(ModelContext& context);
    // Restarts the delayed reload: the first page is loaded `searchDelay` after the last change.
    void searchTextChanged(ModelContext& context);
    void remove(const std::shared_ptr<DictationRecord>& record, ModelContext& context);
    // Deletes every record in the store, of every account.
    void deleteAll(ModelContext& context);
    // Plays, pauses or resumes the record's audio; another record's playback stops first.
    void togglePlayback(const std::shared_ptr<DictationRecord>& record);
    // Moves the position to `fraction` of the duration (not clamped here); nothing while stopped.
    void seek(double fraction);
    void stopPlayback();
    // (Re)starts the position timer.
    void startProgressTimer();
    // The playing record's audio is still being decoded: no player yet.
    bool isDecodingPlayback() const { return m_playbackDecode.has_value(); }
    // The player's end of audio: stops playback on the next event-loop turn, if `player` is still
    // the current one then.
    void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully);

    // Transcribes and polishes the record's audio again (uploaded audio preferred) and overwrites
    // its raw transcript, polished text and character count; the main context's autosave stores
    // them. Nothing happens without audio or while another run is busy; a failure leaves the
    // record as it was. Never throws.
    QCoro::Task<void> retranscribe(std::shared_ptr<DictationRecord> record, ModelContext& context);

    // Tests: runs on the deletion's worker thread before it deletes (to hold it at a gate).
    void setDeletionGateForTesting(std::function<void()> gate) { m_deletionGate = std::move(gate); }
    // Tests: runs on the pool before a playback's audio is decoded, with that decoding's cancellation.
    void setPlaybackDecodeGateForTesting(std::function<void(const CancellationToken&)> gate)
    {
        m_playbackDecodeGate = std::move(gate);
    }
    // Tests: decodings for playback that have not ended yet, cancelled ones included.
    int playbackDecodeJobCountForTesting() const { return m_playbackJobs.activeCount(); }

Q_SIGNALS:
    void recordsChanged();
    void hasMoreChanged();
    void isLoadingMoreChanged();
    void searchTextEdited();
    void reloadTaskChanged();
    void isLoadingChanged();
    void isDeletingAllChanged();
    void playingRecordIDChanged();
    void playbackProgressChanged();
    void playbackCurrentTimeChanged();
    void playbackDurationChanged();
    void isPlayingChanged();
    void progressTimerChanged();
    void retranscribingRecordIDChanged();
    void playerChanged();

private:
    // Rows of a page fetched on a worker context, by identifier; none when the fetch failed.
    using PageKeys = std::optional<QList<PersistentIdentifier>>;

    void startSearchedPage(ModelContext& context, const Predicate& predicate, int offset, bool append);
    void applyPage(ModelContext& context, const PageKeys& keys, bool append);
    void finishDeletion();

    void setRecords(DictationRecordList records);
    void setHasMore(bool value);
    void setLoadingMore(bool value);
    void setLoading(bool value);
    void setDeletingAll(bool value);
    void setPlayingRecordID(const PersistentIdentifier& id);
    void setPlaybackProgress(double value);
    void setPlaybackCurrentTime(double value);
    void setPlaybackDuration(double value);
    void setPlaying(bool value);
    void setRetranscribingRecordID(const PersistentIdentifier& id);
    void stopProgressTimer();
    // Decodes `ogg` on the pool, then plays it as startPlayer() does.
    void startDecodedPlayback(const PersistentIdentifier& id, const QByteArray& ogg);
    // Plays `audio` (a WAV file) for the record `id`, from `seekFraction` when one was asked for,
    // paused when `paused`. Stops playback when the player refuses the audio.
    void startPlayer(const PersistentIdentifier& id, QByteArray audio, std::optional<double> seekFraction,
                     bool paused);

    static QCoro::Task<void> runRetranscription(QPointer<HistoryViewModel> model, PersistentIdentifier id,
                                                QByteArray audio, QPointer<ModelContext> context,
                                                TranscriptionService transcription, PolishService polish);

    DictationRecordList m_records;
    bool m_hasMore = true;
    bool m_isLoadingMore = false;
    QString m_searchText;
    Timer* m_reloadTask = nullptr;
    bool m_isLoading = false;
    bool m_isDeletingAll = false;
    // Bumped when a first page is asked for and when one is applied: a worker's page applies only
    // while the value it started with is current.
    quint64 m_generation = 0;
    // A first page asked for while the deletion runs, loaded when it ends.
    QPointer<ModelContext> m_firstPageAfterDeletion;
    std::function<void()> m_deletionGate;

    PersistentIdentifier m_playingRecordID;
    double m_playbackProgress = 0;
    double m_playbackCurrentTime = 0;
    double m_playbackDuration = 0;
    bool m_isPlaying = false;
    std::unique_ptr<AudioPlayer> m_player;
    Timer* m_progressTimer = nullptr;
    // The decoding of the playing record's audio, while it runs.
    struct PlaybackDecode {
        CancellationToken cancellation;
        // A seek asked for meanwhile, as a fraction of the duration.
        std::optional<double> seekFraction;
    };
    std::optional<PlaybackDecode> m_playbackDecode;
    // Bumped whenever playback stops or another record starts: a decoding that finds another value
    // when it ends is not played.
    quint64 m_playbackGeneration = 0;
    std::function<void(const CancellationToken&)> m_playbackDecodeGate;
    // Its jobs capture only what they decode; destroying it cancels and waits for them.
    JobSet m_playbackJobs;
    PersistentIdentifier m_retranscribingRecordID;
    TranscriptionService m_transcriptionService;
    PolishService m_polishService;
    // The searched pages and the deletion. Last: destroyed first, so that no job outlives the model
    // (its owner destroys it before the store).
    JobSet m_jobs;
};

} // namespace vantu
