#include "Sync/SyncManager.h"

#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/VantuError.h"
#include "Models/ModelContext.h"
#include "Service/VantuAPIClient.h"
#include "Sync/ConcurrentEdits.h"
#include "Sync/SyncIdentifiers.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <coroutine>
#include <qcorofuture.h>

VANTU_LOGGING_CATEGORY(lcSync, "SyncManager")

namespace vantu {

namespace {

// Resumes the awaiting coroutine from the event loop, once the code running now has returned. A
// request that this manager cancels ends inside the cancelling call (the reply is aborted there);
// the awaiting push or pull carries on only afterwards, as it would after any other answer, and
// never inside a reset, a new mark or the destructor.
struct ResumeFromEventLoop {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// The stored marks: one list of texts per set (mode ids as upper-case UUID texts) and the flag.
constexpr const char* storedDirtyWords = "dirtyWords";
constexpr const char* storedDeletedWords = "deletedWords";
constexpr const char* storedDirtyModeIds = "dirtyModeIds";
constexpr const char* storedDeletedModeIds = "deletedModeIds";
constexpr const char* storedDirtyCategories = "dirtyCategories";
constexpr const char* storedDeletedCategories = "deletedCategories";
constexpr const char* storedDirtyPrefs = "dirtyPrefs";

QSet<QString> modeIdTexts(const QSet<QUuid>& ids)
{
    QSet<QString> texts;
    for (const QUuid& id : ids)
        texts.insert(canonicalModeIdText(id));
    return texts;
}

// Sorted, so that the settings file does not change with the order of a hash.
QVariantList sortedTexts(const QSet<QString>& texts)
{
    QStringList list(texts.cbegin(), texts.cend());
    list.sort();
    QVariantList variants;
    for (const QString& text : std::as_const(list))
        variants.append(text);
    return variants;
}

// What is not a list of texts (a hand-edited file) is left out.
QSet<QString> storedTexts(const QVariant& stored)
{
    QSet<QString> texts;
    for (const QVariant& element : stored.toList()) {
        if (element.typeId() == QMetaType::QString)
            texts.insert(element.toString());
    }
    return texts;
}

QSet<QUuid> storedModeIds(const QVariant& stored)
{
    QSet<QUuid> ids;
    for (const QString& text : storedTexts(stored)) {
        if (const std::optional<QUuid> id = modeIdFromText(text))
            ids.insert(*id);
    }
    return ids;
}

template <class T>
bool assignIfChanged(QSet<T>& member, QSet<T> value)
{
    if (member == value)
        return false;
    member = std::move(value);
    return true;
}

} // namespace

SyncManager& SyncManager::shared()
{
    // Kept for the life of the process.
    static SyncManager* const instance =
        new SyncManager(VantuAPIClient::shared(), AuthManager::shared(), UserDefaults::standard());
    return *instance;
}

SyncManager::SyncManager(VantuAPIClient& client, AuthManager& auth, UserDefaults& defaults, ModelContext* context,
                         QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_auth(auth)
    , m_defaults(defaults)
    , m_modelContext(context)
{
    loadMarks();
    m_restoredMarksWaiting = !currentMarks().isEmpty();
}

SyncManager::~SyncManager()
{
    // The requests in flight end at once; their coroutines resume, find the manager gone and stop.
    // The merge sees the cancellation too; the job set, destroyed first, waits for it.
    m_scheduler.cancel();
    m_accountCancellation.cancel();
}

void SyncManager::provideNeighbours(AuthManager::Neighbours& neighbours)
{
    QPointer<SyncManager> self(this);
    neighbours.sync = [self] {
        if (self)
            self->startSync();
    };
    neighbours.resetSyncState = [self] {
        if (self)
            self->resetSyncState();
    };
}

ModelContext* SyncManager::modelContext() const
{
    return m_modelContext;
}

void SyncManager::setModelContext(ModelContext* context)
{
    if (m_modelContext == context)
        return;
    // A merge works on the store of the context it started with; it must be over before that goes.
    m_jobs.cancelAndWait();
    m_modelContext = context;
    Q_EMIT modelContextChanged();
}

// MARK: - Change marks

template <class Key>
void SyncManager::recordMark(const Key& key, const QSet<Key>& target, const QSet<Key>& twin,
                             void (SyncManager::*setTarget)(QSet<Key>), void (SyncManager::*setTwin)(QSet<Key>))
{
    QSet<Key> inserted = target;
    inserted.insert(key);
    QSet<Key> removed = twin;
    removed.remove(key);
    (this->*setTarget)(std::move(inserted));
    (this->*setTwin)(std::move(removed));
    storeMarks();
    schedulePush();
}

PulledChangesMerger::LocalChanges SyncManager::localChanges() const
{
    return {m_dirtyWords, m_dirtyCategories, m_dirtyModeIds, m_editsDuringMerge};
}

void SyncManager::markKept(const PulledChangesMerger::Kept& kept)
{
    if (kept.isEmpty())
        return;
    // One update of each set, however many rows: a mark per row would copy the sets each time.
    const auto with = [](QSet<QString> set, const QSet<QString>& added) { return set.unite(added); };
    const auto without = [](QSet<QString> set, const QSet<QString>& removed) { return set.subtract(removed); };
    setDirtyWords(with(m_dirtyWords, kept.words));
    setDeletedWords(without(m_deletedWords, kept.words));
    setDirtyCategories(with(m_dirtyCategories, kept.categories));
    setDeletedCategories(without(m_deletedCategories, kept.categories));
    setDirtyModeIds(QSet<QUuid>(m_dirtyModeIds).unite(kept.modeIds));
    setDeletedModeIds(QSet<QUuid>(m_deletedModeIds).subtract(kept.modeIds));
    storeMarks();
    schedulePush();
}

void SyncManager::markWordDirty(const QString& word)
{
    if (m_editsDuringMerge)
        m_editsDuringMerge->noteWord(word);
    recordMark(word, m_dirtyWords, m_deletedWords, &SyncManager::setDirtyWords, &SyncManager::setDeletedWords);
}

void SyncManager::markWordDeleted(const QString& word)
{
    if (m_editsDuringMerge)
        m_editsDuringMerge->noteWord(word);
    recordMark(word, m_deletedWords, m_dirtyWords, &SyncManager::setDeletedWords, &SyncManager::setDirtyWords);
}

void SyncManager::markCategoryDirty(const QString& name)
{
    if (m_editsDuringMerge)
        m_editsDuringMerge->noteCategory(name);
    recordMark(name, m_dirtyCategories, m_deletedCategories, &SyncManager::setDirtyCategories,
               &SyncManager::setDeletedCategories);
}

void SyncManager::markCategoryDeleted(const QString& name)
{
    if (m_editsDuringMerge)
        m_editsDuringMerge->noteCategory(name);
    recordMark(name, m_deletedCategories, m_dirtyCategories, &SyncManager::setDeletedCategories,
               &SyncManager::setDirtyCategories);
}

void SyncManager::markModeDirty(const QUuid& id)
{
    if (m_editsDuringMerge)
        m_editsDuringMerge->noteMode(id);
    recordMark(id, m_dirtyModeIds, m_deletedModeIds, &SyncManager::setDirtyModeIds, &SyncManager::setDeletedModeIds);
}

void SyncManager::markModeDeleted(const QUuid& id)
{
    if (m_editsDuringMerge)
        m_editsDuringMerge->noteMode(id);
    recordMark(id, m_deletedModeIds, m_dirtyModeIds, &SyncManager::setDeletedModeIds, &SyncManager::setDirtyModeIds);
}

void SyncManager::setDirtyPrefs(bool dirty)
{
    if (m_dirtyPrefs == dirty)
        return;
    m_dirtyPrefs = dirty;
    Q_EMIT dirtyPrefsChanged();
    storeMarks();
}

// MARK: - The pending push

void SyncManager::schedulePush()
{
    if (!m_auth.isAuthenticated())
        return;
    m_scheduler.schedule(pushDelay(m_consecutiveFailures), [this](const CancellationToken& cancellation) {
        runDetached(pushDirty(cancellation), {}, QStringLiteral("SyncManager.pushDirty"), &lcSync);
    });
}

QCoro::Task<void> SyncManager::pushDirty(CancellationToken cancellation)
{
    ModelContext* context = m_modelContext;
    if (!context)
        co_return;
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;

    const Marks snapshot = currentMarks();
    clearDirtyState();
    const SyncPushRequest request =
        m_pushBuilder.dirtyRequest(*context, snapshot.dirtyWords, snapshot.deletedWords, snapshot.dirtyModeIds,
                              snapshot.deletedModeIds, snapshot.dirtyCategories, snapshot.deletedCategories,
                              snapshot.dirtyPrefs);
    if (request.isEmpty()) {
        qCDebug(lcSync) << "pushDirty: nothing to push";
        co_return;
    }

    std::optional<SyncPushResponse> response;
    QString failure;
    try {
        response = co_await m_client.syncPush(request, cancellation);
    } catch (const std::exception& error) {
        failure = describe(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    co_await ResumeFromEventLoop{};
    if (!self)
        co_return;
    if (response && !response->ok) {
        failure = QStringLiteral("the service did not accept the changes (\"ok\": false)");
        response.reset();
    }
    // A reset (sign-out) came while the request was out: these marks belong to that account, and
    // nothing of it may reach the next one. Nor does its outcome count for the next account's
    // back-off.
    if (generation != m_accountGeneration) {
        qCInfo(lcSync) << "pushDirty: the account was signed out meanwhile; its changes are dropped";
        co_return;
    }

    if (response) {
        setConsecutiveFailures(0);
        qCInfo(lcSync).noquote()
            << QStringLiteral("pushDirty OK: %1 words, %2 delWords, %3 modes, %4 delModes, %5 cats, %6 delCats, "
                              "prefs: %7, serverTime: %8")
                   .arg(snapshot.dirtyWords.size())
                   .arg(snapshot.deletedWords.size())
                   .arg(snapshot.dirtyModeIds.size())
                   .arg(snapshot.deletedModeIds.size())
                   .arg(snapshot.dirtyCategories.size())
                   .arg(snapshot.deletedCategories.size())
                   .arg(snapshot.dirtyPrefs ? QStringLiteral("true") : QStringLiteral("false"), redacted(response->serverTime));
        co_return;
    }

    setConsecutiveFailures(m_consecutiveFailures + 1);
    mergeBack(snapshot);
    qCWarning(lcSync).noquote() << QStringLiteral("pushDirty failed (%1/%2): %3")
                                       .arg(m_consecutiveFailures)
                                       .arg(maximumRetries)
                                       .arg(redacted(failure));
    if (m_consecutiveFailures >= maximumRetries) {
        qCWarning(lcSync) << "pushDirty: max retries reached, giving up until next user action";
        co_return;
    }
    schedulePush();
}

void SyncManager::mergeBack(const Marks& snapshot)
{
    // Set union, except that a key marked the other way while the request was out keeps that newer
    // mark alone: every key stays in one set of its pair.
    const auto merged = [](auto current, const auto& returning, const auto& twin) {
        for (const auto& key : returning) {
            if (!twin.contains(key))
                current.insert(key);
        }
        return current;
    };
    setDirtyWords(merged(m_dirtyWords, snapshot.dirtyWords, m_deletedWords));
    setDeletedWords(merged(m_deletedWords, snapshot.deletedWords, m_dirtyWords));
    setDirtyModeIds(merged(m_dirtyModeIds, snapshot.dirtyModeIds, m_deletedModeIds));
    setDeletedModeIds(merged(m_deletedModeIds, snapshot.deletedModeIds, m_dirtyModeIds));
    setDirtyCategories(merged(m_dirtyCategories, snapshot.dirtyCategories, m_deletedCategories));
    setDeletedCategories(merged(m_deletedCategories, snapshot.deletedCategories, m_dirtyCategories));
    if (snapshot.dirtyPrefs && !m_dirtyPrefs) {
        m_dirtyPrefs = true;
        Q_EMIT dirtyPrefsChanged();
    }
    storeMarks();
}

// MARK: - Full push, sync and pull

QCoro::Task<void> SyncManager::pushAll()
{
    ModelContext* context = m_modelContext;
    if (!context)
        co_return;
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;
    const CancellationToken accountCancellation = m_accountCancellation;

    const SyncPushRequest request = m_pushBuilder.fullRequest(*context);
    if (request.isEmpty()) {
        SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
        qCDebug(lcSync) << "pushAll: nothing to push, marked complete";
        co_return;
    }

    std::optional<SyncPushResponse> response;
    QString failure;
    try {
        response = co_await m_client.syncPush(request, accountCancellation);
    } catch (const std::exception& error) {
        failure = describe(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    co_await ResumeFromEventLoop{};
    if (!self)
        co_return;
    if (generation != m_accountGeneration) {
        qCInfo(lcSync) << "pushAll: the account was signed out meanwhile; the answer is ignored";
        co_return;
    }
    if (response && !response->ok) {
        failure = QStringLiteral("the service did not accept the changes (\"ok\": false)");
        response.reset();
    }
    if (!response) {
        qCWarning(lcSync).noquote() << QStringLiteral("pushAll failed: %1").arg(redacted(failure));
        co_return;
    }
    SettingsKeys::syncHasCompletedInitialPush.set(m_defaults, true);
    qCInfo(lcSync).noquote() << QStringLiteral("pushAll OK, serverTime: %1").arg(redacted(response->serverTime));
}

QCoro::Task<void> SyncManager::sync()
{
    if (!m_auth.isAuthenticated())
        co_return;
    // A run for an account that has since signed out does not keep this account's run out.
    if (m_isSyncing && m_syncGeneration == m_accountGeneration) {
        qCDebug(lcSync) << "Sync already in progress, skipping";
        co_return;
    }
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;
    const quint64 run = ++m_syncRuns;
    m_syncGeneration = generation;
    setIsSyncing(true);

    if (!SettingsKeys::syncHasCompletedInitialPush.value(m_defaults))
        co_await pushAll();
    if (self && generation == m_accountGeneration)
        co_await pull();
    if (!self)
        co_return;
    if (generation == m_accountGeneration) {
        NotificationCenter::defaultCenter().post(QStringLiteral("syncDidComplete"));
        // Marks left by the previous run of the application go out now that the account is known.
        if (m_restoredMarksWaiting && m_auth.isAuthenticated()) {
            m_restoredMarksWaiting = false;
            if (!currentMarks().isEmpty())
                schedulePush();
        }
    }
    if (run == m_syncRuns)
        setIsSyncing(false);
}

QCoro::Task<void> SyncManager::pull()
{
    if (!m_modelContext) {
        qCWarning(lcSync) << "pull: no modelContext";
        co_return;
    }
    const QPointer<SyncManager> self(this);
    const quint64 generation = m_accountGeneration;
    const CancellationToken accountCancellation = m_accountCancellation;
    const std::optional<QString> since = SettingsKeys::syncLastSyncTime.optionalValue(m_defaults);

    std::optional<SyncPullResponse> response;
    QString failure;
    try {
        response = co_await m_client.syncPull(since, accountCancellation);
    } catch (const std::exception& error) {
        failure = describe(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    co_await ResumeFromEventLoop{};
    if (!self)
        co_return;
    if (generation != m_accountGeneration) {
        qCInfo(lcSync) << "pull: the account was signed out meanwhile; the answer is ignored";
        co_return;
    }
    ModelContext* context = m_modelContext;
    if (response && !context) {
        failure = QStringLiteral("no modelContext");
        response.reset();
    }
    std::optional<PulledChangesMerger::Kept> kept;
    if (response) {
        try {
            kept = co_await mergeOffTheGuiThread(*response, *context);
        } catch (const std::exception& error) {
            failure = describe(error);
            response.reset();
        }
        if (!self)
            co_return;
        if (generation != m_accountGeneration) {
            qCInfo(lcSync) << "pull: the account was signed out meanwhile; the answer is ignored";
            co_return;
        }
    }
    // The server time moves on only with a saved merge: after a failed one the next pull asks
    // again from the same point.
    if (!response) {
        qCWarning(lcSync).noquote() << QStringLiteral("pull failed: %1").arg(redacted(failure));
        co_return;
    }
    applyPulledPreferences(response->preferences);
    markKept(*kept);
    // A server time far ahead of this clock would make every later pull ask for changes after it,
    // and so miss them all.
    if (PulledChangesMerger::isBeyondLocalClock(response->serverTime, Clock::shared().now())) {
        qCWarning(lcSync).noquote()
            << QStringLiteral("pull: serverTime %1 is beyond the local clock; the next pull asks from the stored time again")
                   .arg(response->serverTime);
    } else {
        SettingsKeys::syncLastSyncTime.set(m_defaults, response->serverTime);
    }
    qCInfo(lcSync).noquote() << QStringLiteral("pull OK: %1 dict, %2 cats, %3 modes, %4 prefs")
                                    .arg(response->dictionary.size())
                                    .arg(response->dictionaryCategories.size())
                                    .arg(response->modes.size())
                                    .arg(response->preferences.size());
}

QCoro::Task<PulledChangesMerger::Kept> SyncManager::mergeOffTheGuiThread(SyncPullResponse response,
                                                                         ModelContext& context)
{
    const QPointer<SyncManager> self(this);
    const QPointer<ModelContext> startingContext(&context);
    // One merge at a time: a later pull merges over what the earlier one wrote. The earlier pull
    // reports its own outcome.
    while (m_lastMerge && !m_lastMerge->isFinished()) {
        QFuture<PulledChangesMerger::Kept> previous = *m_lastMerge;
        try {
            co_await previous;
        } catch (...) {
        }
        if (!self)
            throw CancelledError();
    }
    if (!startingContext || m_modelContext != startingContext)
        throw CancelledError();

    const auto edits = std::make_shared<ConcurrentEdits>();
    m_editsDuringMerge = edits;
    ModelContainer* container = &context.container();
    const CancellationToken accountCancellation = m_accountCancellation;
    QFuture<PulledChangesMerger::Kept> merge =
        m_jobs.run([container, response = std::move(response), local = localChanges(), now = Clock::shared().now(),
                    accountCancellation](const CancellationToken& jobCancellation) {
            // Ended by the job set (the manager or its context goes) or by a sign-out.
            CancellationToken cancellation;
            const auto forward = [cancellation]() mutable { cancellation.cancel(); };
            const auto byJob = jobCancellation.onCancel(forward);
            const auto byAccount = accountCancellation.onCancel(forward);
            const auto stopForwarding = qScopeGuard([&] {
                jobCancellation.removeCallback(byJob);
                accountCancellation.removeCallback(byAccount);
            });
            return PulledChangesMerger::mergeInOwnContext(*container, response, local, now, cancellation);
        });
    m_lastMerge = merge;

    std::exception_ptr failure;
    try {
        co_await merge;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && m_editsDuringMerge == edits)
        m_editsDuringMerge.reset();
    if (failure)
        std::rethrow_exception(failure);
    co_return merge.result();
}

void SyncManager::startSync()
{
    runDetached(sync(), {}, QStringLiteral("SyncManager.sync"), &lcSync);
}

void SyncManager::startPull()
{
    runDetached(pull(), {}, QStringLiteral("SyncManager.pull"), &lcSync);
}

void SyncManager::clearDirtyState()
{
    setDirtyWords({});
    setDeletedWords({});
    setDirtyModeIds({});
    setDeletedModeIds({});
    setDirtyCategories({});
    setDeletedCategories({});
    if (m_dirtyPrefs) {
        m_dirtyPrefs = false;
        Q_EMIT dirtyPrefsChanged();
    }
    storeMarks();
}

void SyncManager::resetSyncState()
{
    // Whatever is still out for the account ends, and what comes back for it is ignored.
    ++m_accountGeneration;
    m_scheduler.cancel();
    std::exchange(m_accountCancellation, CancellationToken()).cancel();
    m_restoredMarksWaiting = false;
    clearDirtyState();
    SettingsKeys::syncLastSyncTime.remove(m_defaults);
    SettingsKeys::syncHasCompletedInitialPush.remove(m_defaults);
    qCInfo(lcSync) << "Sync state reset";
}

// MARK: - Marks and their storage

bool SyncManager::Marks::isEmpty() const
{
    return dirtyWords.isEmpty() && deletedWords.isEmpty() && dirtyModeIds.isEmpty() && deletedModeIds.isEmpty()
        && dirtyCategories.isEmpty() && deletedCategories.isEmpty() && !dirtyPrefs;
}

SyncManager::Marks SyncManager::currentMarks() const
{
    return {m_dirtyWords, m_deletedWords, m_dirtyModeIds, m_deletedModeIds, m_dirtyCategories, m_deletedCategories,
            m_dirtyPrefs};
}

void SyncManager::storeMarks()
{
    const Marks marks = currentMarks();
    if (marks.isEmpty()) {
        SettingsKeys::syncPendingMarks.remove(m_defaults);
        return;
    }
    QVariantMap stored;
    stored.insert(QLatin1String(storedDirtyWords), sortedTexts(marks.dirtyWords));
    stored.insert(QLatin1String(storedDeletedWords), sortedTexts(marks.deletedWords));
    stored.insert(QLatin1String(storedDirtyModeIds), sortedTexts(modeIdTexts(marks.dirtyModeIds)));
    stored.insert(QLatin1String(storedDeletedModeIds), sortedTexts(modeIdTexts(marks.deletedModeIds)));
    stored.insert(QLatin1String(storedDirtyCategories), sortedTexts(marks.dirtyCategories));
    stored.insert(QLatin1String(storedDeletedCategories), sortedTexts(marks.deletedCategories));
    stored.insert(QLatin1String(storedDirtyPrefs), marks.dirtyPrefs);
    SettingsKeys::syncPendingMarks.set(m_defaults, stored);
}

void SyncManager::loadMarks()
{
    const QVariantMap stored = SettingsKeys::syncPendingMarks.value(m_defaults);
    m_dirtyWords = storedTexts(stored.value(QLatin1String(storedDirtyWords)));
    m_deletedWords = storedTexts(stored.value(QLatin1String(storedDeletedWords)));
    m_dirtyModeIds = storedModeIds(stored.value(QLatin1String(storedDirtyModeIds)));
    m_deletedModeIds = storedModeIds(stored.value(QLatin1String(storedDeletedModeIds)));
    m_dirtyCategories = storedTexts(stored.value(QLatin1String(storedDirtyCategories)));
    m_deletedCategories = storedTexts(stored.value(QLatin1String(storedDeletedCategories)));
    const QVariant prefs = stored.value(QLatin1String(storedDirtyPrefs));
    m_dirtyPrefs = prefs.typeId() == QMetaType::Bool && prefs.toBool();
}

// MARK: - Observable fields

void SyncManager::setIsSyncing(bool syncing)
{
    if (m_isSyncing == syncing)
        return;
    m_isSyncing = syncing;
    Q_EMIT isSyncingChanged();
}

void SyncManager::setConsecutiveFailures(qint64 failures)
{
    if (m_consecutiveFailures == failures)
        return;
    m_consecutiveFailures = failures;
    Q_EMIT consecutiveFailuresChanged();
}

void SyncManager::setDirtyWords(QSet<QString> words)
{
    if (assignIfChanged(m_dirtyWords, std::move(words)))
        Q_EMIT dirtyWordsChanged();
}

void SyncManager::setDeletedWords(QSet<QString> words)
{
    if (assignIfChanged(m_deletedWords, std::move(words)))
        Q_EMIT deletedWordsChanged();
}

void SyncManager::setDirtyModeIds(QSet<QUuid> ids)
{
    if (assignIfChanged(m_dirtyModeIds, std::move(ids)))
        Q_EMIT dirtyModeIdsChanged();
}

void SyncManager::setDeletedModeIds(QSet<QUuid> ids)
{
    if (assignIfChanged(m_deletedModeIds, std::move(ids)))
        Q_EMIT deletedModeIdsChanged();
}

void SyncManager::setDirtyCategories(QSet<QString> names)
{
    if (assignIfChanged(m_dirtyCategories, std::move(names)))
        Q_EMIT dirtyCategoriesChanged();
}

void SyncManager::setDeletedCategories(QSet<QString> names)
{
    if (assignIfChanged(m_deletedCategories, std::move(names)))
        Q_EMIT deletedCategoriesChanged();
}

const SyncTimestampFormatter& SyncManager::isoFormatter()
{
    return SyncTimestampFormatter::shared();
}

// MARK: - Push requests

SyncModePush SyncManager::makeModePush(const DictationMode& mode)
{
    return SyncPushBuilder::makeModePush(mode);
}

SyncPushRequest SyncManager::buildFullPushRequest(ModelContext& context) const
{
    return m_pushBuilder.fullRequest(context);
}

SyncPushRequest SyncManager::buildDirtyPushRequest(ModelContext& context, const QSet<QString>& dirtyWords,
                                                   const QSet<QString>& deletedWords, const QSet<QUuid>& dirtyModeIds,
                                                   const QSet<QUuid>& deletedModeIds,
                                                   const QSet<QString>& dirtyCategories,
                                                   const QSet<QString>& deletedCategories, bool dirtyPrefs) const
{
    return m_pushBuilder.dirtyRequest(context, dirtyWords, deletedWords, dirtyModeIds, deletedModeIds, dirtyCategories,
                                      deletedCategories, dirtyPrefs);
}

// MARK: - Pulled changes

void SyncManager::applyPulledWords(const QList<SyncDictionaryWordPull>& words, ModelContext& context)
{
    PulledChangesMerger merger(context, localChanges(), Clock::shared().now());
    merger.mergeWords(words);
    markKept(merger.keptOverDeletions());
}

void SyncManager::applyPulledCategories(const QList<SyncDictionaryCategoryPull>& categories, ModelContext& context)
{
    PulledChangesMerger merger(context, localChanges(), Clock::shared().now());
    merger.mergeCategories(categories);
    markKept(merger.keptOverDeletions());
}

void SyncManager::applyPulledModes(const QList<SyncModePull>& modes, ModelContext& context)
{
    PulledChangesMerger merger(context, localChanges(), Clock::shared().now());
    merger.mergeModes(modes);
    markKept(merger.keptOverDeletions());
}

void SyncManager::replaceBindings(const std::shared_ptr<DictationMode>& mode, const QList<SyncAppBindingPull>& apps,
                                  const QList<SyncUrlBindingPull>& urls, ModelContext& context)
{
    PulledChangesMerger::replaceBindings(mode, apps, urls, context);
}

// MARK: - Synced preferences

std::optional<QString> SyncManager::encodePreferenceValue(const QString& localKey) const
{
    return m_preferences.encodeValue(localKey);
}

std::optional<QList<SyncPreferencePush>> SyncManager::collectPreferences() const
{
    return m_preferences.collect();
}

void SyncManager::applyPulledPreferences(const QList<SyncPreferencePull>& preferences)
{
    m_preferences.applyPulled(preferences);
}

} // namespace vantu
