#include "Features/History/HistoryViewModel.h"

#include "Audio/OGGOpusDecoder.h"
#include "Dictation/Glossary.h"
#include "Dictation/Graphemes.h"
#include "Dictation/PolishPrompts.h"
#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/ThreadAffinity.h"
#include "Foundation/VantuError.h"
#include "Localization/SpeechLanguage.h"
#include "Models/ModelContainer.h"
#include "Models/ModelContext.h"
#include "Service/AuthManager.h"

#include <QFuture>
#include <qcorofuture.h>
#include <qcorotask.h>
#include <qcorotimer.h>

// No operation of the history model writes a message; the category names the failures of its
// background work, which the task runner reports.
VANTU_LOGGING_CATEGORY(lcHistory, "HistoryViewModel")

namespace vantu {

namespace {

using PageKeys = std::optional<QList<PersistentIdentifier>>;

FetchDescriptor pageDescriptor(const Predicate& predicate, int offset)
{
    FetchDescriptor descriptor;
    descriptor.predicate = predicate;
    descriptor.sortBy = {SortDescriptor::reverse(QStringLiteral("timestamp"))};
    descriptor.fetchLimit = HistoryViewModel::pageSize;
    descriptor.fetchOffset = offset;
    return descriptor;
}

// On a worker thread, on a context of its own: the identifiers of one page, none on failure.
// Throws CancelledError when `cancellation` stopped the scan.
PageKeys fetchPageKeys(ModelContainer* container, const Predicate& predicate, int offset,
                       const CancellationToken& cancellation)
{
    try {
        const std::unique_ptr<ModelContext> context = container->makeContext(cancellation);
        QList<PersistentIdentifier> keys;
        for (const auto& record : context->fetch<DictationRecord>(pageDescriptor(predicate, offset)))
            keys.append(record->persistentModelID());
        return keys;
    } catch (const std::exception&) {
        cancellation.throwIfCancelled();
        return std::nullopt;
    }
}

// On a worker thread: deletes every record in the store on a context of its own. A failure leaves
// the store as it was (the context rolls back as it closes).
void deleteEveryRecord(ModelContainer* container, const std::function<void()>& gate)
{
    if (gate)
        gate();
    try {
        const std::unique_ptr<ModelContext> context = container->makeContext();
        context->removeAll<DictationRecord>();
        context->save();
    } catch (const std::exception&) {
    }
}

QCoro::Task<void> awaitPage(QPointer<HistoryViewModel> model, QPointer<ModelContext> context, QFuture<PageKeys> page,
                            std::function<void(ModelContext&, const PageKeys&)> apply)
{
    try {
        co_await page;
    } catch (const CancelledError&) {
        co_return;  // the model is going
    }
    // A page the worker finished before it was awaited would otherwise be applied inside the call
    // that asked for it; it always arrives on a later turn of the event loop.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (model && context)
        apply(*context, page.result());
}

// A task that has nothing to do.
QCoro::Task<void> nothingToDo()
{
    co_return;
}

QCoro::Task<void> awaitDeletion(QPointer<HistoryViewModel> model, QFuture<void> deletion,
                                std::function<void()> finish)
{
    try {
        co_await deletion;
    } catch (const CancelledError&) {
        co_return;  // never started: the model went first
    }
    if (model)
        finish();
}

// Runs `finish` on the GUI thread once the decoding job has ended, whether it decoded, was
// cancelled or never started.
QCoro::Task<void> awaitDecoding(QFuture<void> decoding, std::function<void()> finish)
{
    try {
        co_await decoding;
    } catch (const std::exception&) {
    }
    // A job that ended before it was awaited would otherwise finish inside the call that started it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    finish();
}

} // namespace

HistoryViewModel::HistoryViewModel(QObject* parent)
    : QObject(parent)
{
}

HistoryViewModel::HistoryViewModel(VantuAPIClient& client, QObject* parent)
    : QObject(parent)
    , m_transcriptionService(&client)
    , m_polishService(&client)
{
}

HistoryViewModel::~HistoryViewModel() = default;

// MARK: - The list

Predicate HistoryViewModel::makePredicate() const
{
    const std::optional<QString> email = AuthManager::shared().userEmail();
    if (!email)
        return Predicate::constant(false);
    const Predicate owner = DictationRecord::userEmailPredicate(*email);
    if (m_searchText.isEmpty())
        return owner;
    return owner
        && (Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("polishedText"), m_searchText)
            || Predicate::containsIgnoringCaseAndDiacritics(QStringLiteral("rawTranscript"), m_searchText));
}

void HistoryViewModel::loadFirstPage(ModelContext& context)
{
    VANTU_ASSERT_GUI_THREAD();
    ++m_generation;
    if (m_isDeletingAll) {
        // Loaded when the deletion ends, so that no deleted row comes back.
        m_firstPageAfterDeletion = &context;
        return;
    }
    const Predicate predicate = makePredicate();
    if (!m_searchText.isEmpty() && AuthManager::shared().userEmail()) {
        startSearchedPage(context, predicate, 0, false);
        return;
    }
    setLoading(false);
    ++m_generation;
    try {
        DictationRecordList rows = context.fetch<DictationRecord>(pageDescriptor(predicate, 0));
        const bool full = rows.size() >= pageSize;
        setRecords(std::move(rows));
        setHasMore(full);
    } catch (const std::exception&) {
        setRecords({});
        setHasMore(false);
    }
}

void HistoryViewModel::loadMore(ModelContext& context)
{
    VANTU_ASSERT_GUI_THREAD();
    if (m_isLoadingMore || !m_hasMore)
        return;
    setLoadingMore(true);
    const int offset = int(m_records.size());
    const Predicate predicate = makePredicate();
    if (!m_searchText.isEmpty() && AuthManager::shared().userEmail()) {
        startSearchedPage(context, predicate, offset, true);
        return;
    }
    try {
        const DictationRecordList rows = context.fetch<DictationRecord>(pageDescriptor(predicate, offset));
        if (!rows.isEmpty())
            setRecords(m_records + rows);
        setHasMore(rows.size() >= pageSize);
    } catch (const std::exception&) {
        setHasMore(false);
    }
    setLoadingMore(false);
}

void HistoryViewModel::startSearchedPage(ModelContext& context, const Predicate& predicate, int offset, bool append)
{
    // The worker's context sees saved rows only.
    try {
        context.save();
    } catch (const std::exception&) {
        // Pending changes stay pending; the worker does not see them.
    }
    if (!append)
        setLoading(true);
    ModelContainer* container = &context.container();
    QFuture<PageKeys> page = m_jobs.run([container, predicate, offset](const CancellationToken& cancellation) {
        return fetchPageKeys(container, predicate, offset, cancellation);
    });
    const quint64 generation = m_generation;
    QPointer<HistoryViewModel> self(this);
    auto apply = [self, generation, append](ModelContext& target, const PageKeys& keys) {
        if (!self)
            return;
        if (append)
            self->setLoadingMore(false);
        if (self->m_generation != generation)
            return;  // a newer first page was asked for meanwhile
        self->applyPage(target, keys, append);
    };
    runDetached(awaitPage(self, QPointer<ModelContext>(&context), std::move(page), std::move(apply)), {},
                QStringLiteral("HistoryViewModel.searchedPage"), &lcHistory);
}

void HistoryViewModel::applyPage(ModelContext& context, const PageKeys& keys, bool append)
{
    if (!append) {
        ++m_generation;
        setLoading(false);
    }
    if (!keys) {
        if (!append)
            setRecords({});
        setHasMore(false);
        return;
    }
    DictationRecordList rows;
    try {
        for (const PersistentIdentifier& id : *keys) {
            // A record deleted since the worker read it is left out.
            if (auto record = context.model<DictationRecord>(id))
                rows.append(std::move(record));
        }
    } catch (const std::exception&) {
    }
    setRecords(append ? m_records + rows : rows);
    setHasMore(keys->size() >= pageSize);
}

void HistoryViewModel::searchTextChanged(ModelContext& context)
{
    if (m_reloadTask) {
        m_reloadTask->stop();
        m_reloadTask->deleteLater();
    }
    m_reloadTask = Clock::shared().createTimer(this);
    m_reloadTask->setSingleShot(true);
    QPointer<ModelContext> target(&context);
    connect(m_reloadTask, &Timer::timeout, this, [this, target] {
        if (target)
            loadFirstPage(*target);
    });
    m_reloadTask->start(searchDelay);
    Q_EMIT reloadTaskChanged();
}

// MARK: - Deletion

void HistoryViewModel::remove(const std::shared_ptr<DictationRecord>& record, ModelContext& context)
{
    if (!record)
        return;
    const PersistentIdentifier id = record->persistentModelID();
    if (m_playingRecordID == id)
        stopPlayback();
    try {
        context.remove(record);
        context.save();
    } catch (const std::exception&) {
        // A failed save leaves the deletion pending; the row leaves the list all the same.
    }
    DictationRecordList rows = m_records;
    rows.removeIf([&id](const std::shared_ptr<DictationRecord>& row) { return row->persistentModelID() == id; });
    setRecords(std::move(rows));
}

void HistoryViewModel::deleteAll(ModelContext& context)
{
    VANTU_ASSERT_GUI_THREAD();
    stopPlayback();
    ++m_generation;  // pages still being read belong to the old list
    setLoading(false);
    setRecords({});
    setHasMore(false);
    // The worker's context sees saved rows only: what this context holds is saved first.
    try {
        context.save();
    } catch (const std::exception&) {
    }
    if (m_isDeletingAll) {
        // A deletion already runs; it deletes what this one would.
        return;
    }
    setDeletingAll(true);
    ModelContainer* container = &context.container();
    const std::function<void()> gate = m_deletionGate;
    // Not cancelled once it runs: a quit waits for the deletion rather than roll it back.
    QFuture<void> deletion = m_jobs.run([container, gate](const CancellationToken&) { deleteEveryRecord(container, gate); });
    QPointer<HistoryViewModel> self(this);
    runDetached(awaitDeletion(self, std::move(deletion), [self] {
                    if (self)
                        self->finishDeletion();
                }),
                {}, QStringLiteral("HistoryViewModel.deleteAll"), &lcHistory);
}

void HistoryViewModel::finishDeletion()
{
    setDeletingAll(false);
    const QPointer<ModelContext> pending = std::exchange(m_firstPageAfterDeletion, nullptr);
    if (pending)
        loadFirstPage(*pending);
}

// MARK: - Playback

void HistoryViewModel::togglePlayback(const std::shared_ptr<DictationRecord>& record)
{
    if (!record)
        return;
    const PersistentIdentifier id = record->persistentModelID();
    if (m_playingRecordID.isValid() && m_playingRecordID == id) {
        if (m_player && m_player->isPlaying()) {
            m_player->pause();
            setPlaying(false);
            stopProgressTimer();
            return;
        }
        if (!m_player && m_playbackDecode) {
            // Still decoding: the toggle decides whether it starts playing or paused.
            setPlaying(!m_isPlaying);
            return;
        }
        if (m_player)
            m_player->play();
        setPlaying(true);
        startProgressTimer();
        return;
    }

    stopPlayback();
    std::optional<QByteArray> audio = record->audioData();
    if (!audio)
        audio = record->sttData();
    if (!audio)
        return;
    if (audio->startsWith("OggS")) {
        startDecodedPlayback(id, *audio);
        return;
    }
    startPlayer(id, std::move(*audio), std::nullopt, false);
}

void HistoryViewModel::startDecodedPlayback(const PersistentIdentifier& id, const QByteArray& ogg)
{
    const quint64 generation = ++m_playbackGeneration;
    m_playbackDecode = PlaybackDecode{};
    setPlayingRecordID(id);
    setPlaying(true);
    const CancellationToken cancellation = m_playbackDecode->cancellation;
    // The job leaves the decoded audio here, so that the GUI thread takes the only reference to it
    // (a future's result would keep a second one, and the player would copy the samples).
    auto decoded = std::make_shared<std::optional<QByteArray>>();
    QFuture<void> decoding = m_playbackJobs.run([ogg, cancellation, decoded, gate = m_playbackDecodeGate](
                                                    const CancellationToken& owner) {
        // Stopping playback cancels this decoding alone; the model going cancels every job.
        const CancellationToken::CallbackId link = owner.onCancel([token = cancellation]() mutable { token.cancel(); });
        if (gate)
            gate(cancellation);
        *decoded = OGGOpusDecoder::decodeToWAV(ogg, cancellation);
        owner.removeCallback(link);
    });
    QPointer<HistoryViewModel> self(this);
    runDetached(awaitDecoding(std::move(decoding), [self, generation, id, ogg, decoded] {
                    if (!self || generation != self->m_playbackGeneration || !self->m_playbackDecode)
                        return;
                    const PlaybackDecode decode = *std::exchange(self->m_playbackDecode, std::nullopt);
                    std::optional<QByteArray> wav = std::exchange(*decoded, std::nullopt);
                    // Undecodable Ogg goes to the player as it is, which refuses it.
                    self->startPlayer(id, wav ? std::move(*wav) : ogg, decode.seekFraction, !self->m_isPlaying);
                }),
                {}, QStringLiteral("HistoryViewModel.startDecodedPlayback"), &lcHistory);
}

void HistoryViewModel::startPlayer(const PersistentIdentifier& id, QByteArray audio,
                                   std::optional<double> seekFraction, bool paused)
{
    // Handed over: the player plays the decoded samples where the decoder wrote them.
    std::unique_ptr<AudioPlayer> player = AudioPlayer::create(std::move(audio));
    if (!player) {
        stopPlayback();
        return;
    }
    AudioPlayer* const current = player.get();
    connect(current, &AudioPlayer::didFinishPlaying, this,
            [this, current](bool successfully) { audioPlayerDidFinishPlaying(current, successfully); });
    current->setVolume(1.0f);
    m_player = std::move(player);
    if (!paused)
        current->play();
    Q_EMIT playerChanged();
    setPlaybackDuration(current->duration());
    setPlayingRecordID(id);
    setPlaying(!paused);
    if (seekFraction)
        seek(*seekFraction);
    if (!paused)
        startProgressTimer();
}

void HistoryViewModel::seek(double fraction)
{
    if (!m_player) {
        // Kept for the player that the decoding will make.
        if (m_playbackDecode) {
            m_playbackDecode->seekFraction = fraction;
            setPlaybackProgress(fraction);
        }
        return;
    }
    const double time = fraction * m_player->duration();
    m_player->setCurrentTime(time);
    setPlaybackCurrentTime(time);
    setPlaybackProgress(fraction);
}

void HistoryViewModel::stopPlayback()
{
    ++m_playbackGeneration;
    if (m_playbackDecode)
        std::exchange(m_playbackDecode, std::nullopt)->cancellation.cancel();
    if (m_player) {
        std::unique_ptr<AudioPlayer> player = std::move(m_player);
        player->stop();
        Q_EMIT playerChanged();
    }
    setPlayingRecordID({});
    setPlaying(false);
    setPlaybackProgress(0);
    setPlaybackCurrentTime(0);
    setPlaybackDuration(0);
    stopProgressTimer();
}

void HistoryViewModel::startProgressTimer()
{
    stopProgressTimer();
    m_progressTimer = Clock::shared().createTimer(this);
    connect(m_progressTimer, &Timer::timeout, this, [this] {
        if (!m_player)
            return;
        const double time = m_player->currentTime();
        const double duration = m_player->duration();
        setPlaybackCurrentTime(time);
        setPlaybackProgress(duration > 0 ? time / duration : 0);
    });
    m_progressTimer->start(progressInterval);
    Q_EMIT progressTimerChanged();
}

void HistoryViewModel::stopProgressTimer()
{
    if (!m_progressTimer)
        return;
    m_progressTimer->stop();
    m_progressTimer->deleteLater();
    m_progressTimer = nullptr;
    Q_EMIT progressTimerChanged();
}

void HistoryViewModel::audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully)
{
    Q_UNUSED(successfully);
    // Queued, as the end may be reported while the player is busy. By the time it runs the user may
    // have started another record, whose playback must go on.
    const QPointer<AudioPlayer> reporter(player);
    QMetaObject::invokeMethod(
        this,
        [this, reporter] {
            if (reporter && reporter == m_player.get())
                stopPlayback();
        },
        Qt::QueuedConnection);
}

// MARK: - Re-transcription

QCoro::Task<void> HistoryViewModel::retranscribe(std::shared_ptr<DictationRecord> record, ModelContext& context)
{
    // Checked and set before anything waits, so that two requests cannot both start a run.
    if (!record)
        return nothingToDo();
    std::optional<QByteArray> audio = record->sttData();
    if (!audio)
        audio = record->audioData();
    if (!audio || m_retranscribingRecordID.isValid())
        return nothingToDo();
    const PersistentIdentifier id = record->persistentModelID();
    setRetranscribingRecordID(id);
    return runRetranscription(QPointer<HistoryViewModel>(this), id, std::move(*audio), QPointer<ModelContext>(&context),
                              m_transcriptionService, m_polishService);
}

QCoro::Task<void> HistoryViewModel::runRetranscription(QPointer<HistoryViewModel> model, PersistentIdentifier id,
                                                       QByteArray audio, QPointer<ModelContext> context,
                                                       TranscriptionService transcription, PolishService polish)
{
    try {
        std::optional<QString> glossaryLine;
        QStringList glossaryWords;
        if (context)
            glossaryLine = co_await Glossary::glossaryPromptLine(*context);
        if (context)
            glossaryWords = co_await Glossary::mergedVocabulary(*context);

        const QString language = SettingsKeys::speechLanguage.value();
        const QString transcriptionLanguage = PolishPrompts::languageFamily(SpeechLanguage::find(language).localeCode);
        const TranscriptionResult result =
            co_await transcription.transcribe(std::move(audio), transcriptionLanguage, glossaryLine, {});
        const QString transcript = result.text;
        if (!transcript.isEmpty()) {
            QString rules = PolishPrompts::polishingRules(language);
            if (!glossaryWords.isEmpty())
                rules += PolishPrompts::vocabularySection(glossaryWords, language);
            const PolishOutput output = co_await polish.send(
                PolishService::buildMessages(rules, transcript, language, std::nullopt, std::nullopt, std::nullopt),
                language, false);
            // The record may have been deleted meanwhile: it is written only while it is still there.
            if (context) {
                if (const auto record = context->model<DictationRecord>(id)) {
                    record->setRawTranscript(transcript);
                    record->setPolishedText(output.text);
                    record->setCharacterCount(Graphemes::count(output.text));
                }
            }
        }
    } catch (...) {
        // A failed request (or store lookup) leaves the record as it was.
    }
    if (model)
        model->setRetranscribingRecordID({});
}

// MARK: - Setters

void HistoryViewModel::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextEdited();
}

void HistoryViewModel::setRecords(DictationRecordList records)
{
    // Objects are one per row in a context: the same pointers in the same order are the same list.
    if (m_records == records)
        return;
    m_records = std::move(records);
    Q_EMIT recordsChanged();
}

void HistoryViewModel::setHasMore(bool value)
{
    if (m_hasMore == value)
        return;
    m_hasMore = value;
    Q_EMIT hasMoreChanged();
}

void HistoryViewModel::setLoadingMore(bool value)
{
    if (m_isLoadingMore == value)
        return;
    m_isLoadingMore = value;
    Q_EMIT isLoadingMoreChanged();
}

void HistoryViewModel::setLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void HistoryViewModel::setDeletingAll(bool value)
{
    if (m_isDeletingAll == value)
        return;
    m_isDeletingAll = value;
    Q_EMIT isDeletingAllChanged();
}

void HistoryViewModel::setPlayingRecordID(const PersistentIdentifier& id)
{
    if (m_playingRecordID == id)
        return;
    m_playingRecordID = id;
    Q_EMIT playingRecordIDChanged();
}

void HistoryViewModel::setPlaybackProgress(double value)
{
    if (m_playbackProgress == value)
        return;
    m_playbackProgress = value;
    Q_EMIT playbackProgressChanged();
}

void HistoryViewModel::setPlaybackCurrentTime(double value)
{
    if (m_playbackCurrentTime == value)
        return;
    m_playbackCurrentTime = value;
    Q_EMIT playbackCurrentTimeChanged();
}

void HistoryViewModel::setPlaybackDuration(double value)
{
    if (m_playbackDuration == value)
        return;
    m_playbackDuration = value;
    Q_EMIT playbackDurationChanged();
}

void HistoryViewModel::setPlaying(bool value)
{
    if (m_isPlaying == value)
        return;
    m_isPlaying = value;
    Q_EMIT isPlayingChanged();
}

void HistoryViewModel::setRetranscribingRecordID(const PersistentIdentifier& id)
{
    if (m_retranscribingRecordID == id)
        return;
    m_retranscribingRecordID = id;
    Q_EMIT retranscribingRecordIDChanged();
}

} // namespace vantu
