#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/JobSet.h"
#include "Foundation/UserDefaults.h"
#include "Service/AuthManager.h"
#include "Service/SyncMessages.h"
#include "Sync/PulledChangesMerger.h"
#include "Sync/SyncPushBuilder.h"
#include "Sync/SyncScheduler.h"
#include "Sync/SyncTimestampFormatter.h"
#include "Sync/SyncedPreferences.h"

#include <QFuture>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <span>

namespace vantu {

class ConcurrentEdits;
class DictationMode;
class ModelContext;
class VantuAPIClient;

// Keeps the user's dictionary words, dictionary categories, dictation modes with their bindings and
// the synced settings in step with the service.
//
// Edits are recorded as change marks, by key only (word texts, category names, mode ids, and a flag
// for the synced settings), and pushed 3 s after the last mark; a failed push is retried after 6,
// 12, 24 and 48 s, and after the fifth failure in a row the manager waits for the next mark, which
// waits 3 s doubled once per failure. The marks are kept in the user defaults, so that a quit does
// not lose them. Once per signed-in account, sync() pushes everything stored, then pulls; pull()
// asks for what changed since the last stored server time and merges it into the store.
//
// The parts: SyncScheduler (the wait before a push, with its back-off), SyncPushBuilder (the push
// bodies from the store), PulledChangesMerger (pulled words, categories and modes into the store)
// and SyncedPreferences (the settings that travel). This class holds the marks and runs the pushes
// and pulls.
//
// Everything here runs on the GUI thread, except the merge of a pull: that runs on a worker, on a
// store context of its own, in one transaction, owned by the manager (a change of context or the
// manager's end cancels it and waits for it). Merges run one at a time. A key the user marks while
// a merge runs is left alone by it. resetSyncState() (sign-out) starts a new account generation:
// an answer or a merge that finishes for an older one changes nothing more and sends nothing on.
//
// The request builders read the store; the apply passes write pulled changes into the context they
// are given and leave saving to the caller. None of them talks to the service. A fetch that fails
// counts as no rows: nothing here throws.
class SyncManager : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Models/ModelContext.h")
    Q_PROPERTY(vantu::ModelContext* modelContext READ modelContext WRITE setModelContext NOTIFY modelContextChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(qint64 consecutiveFailures READ consecutiveFailures NOTIFY consecutiveFailuresChanged)
    Q_PROPERTY(QSet<QString> dirtyWords READ dirtyWords NOTIFY dirtyWordsChanged)
    Q_PROPERTY(QSet<QString> deletedWords READ deletedWords NOTIFY deletedWordsChanged)
    Q_PROPERTY(QSet<QUuid> dirtyModeIds READ dirtyModeIds NOTIFY dirtyModeIdsChanged)
    Q_PROPERTY(QSet<QUuid> deletedModeIds READ deletedModeIds NOTIFY deletedModeIdsChanged)
    Q_PROPERTY(QSet<QString> dirtyCategories READ dirtyCategories NOTIFY dirtyCategoriesChanged)
    Q_PROPERTY(QSet<QString> deletedCategories READ deletedCategories NOTIFY deletedCategoriesChanged)
    Q_PROPERTY(bool dirtyPrefs READ dirtyPrefs WRITE setDirtyPrefs NOTIFY dirtyPrefsChanged)
public:
    // One synced setting: its key in the user defaults, its key on the wire, and the value a pulled
    // JSON value is stored as (none: the entry is skipped).
    using SyncedPreferenceKey = SyncedPreferences::Key;
    // The synced settings, in push order.
    static std::span<const SyncedPreferenceKey> syncedPreferenceKeys() { return SyncedPreferences::keys(); }

    // Debounced pushes that may fail in a row before the manager waits for the next mark.
    static constexpr qint64 maximumRetries = SyncScheduler::maximumRetries;
    // The quiet period before a push, doubled after each failure in a row; never longer than the
    // longest wait a timer takes.
    static std::chrono::milliseconds pushDelay(qint64 consecutiveFailures) { return SyncScheduler::delay(consecutiveFailures); }

    // The process-wide manager over the process-wide service client, sign-in state and user
    // defaults, created on first use; the application gives it the store's main context.
    static SyncManager& shared();

    // The marks kept under "SyncManager.pendingMarks" in `defaults` are loaded here.
    SyncManager(VantuAPIClient& client, AuthManager& auth, UserDefaults& defaults = UserDefaults::standard(),
                ModelContext* context = nullptr, QObject* parent = nullptr);
    // Ends the pending push and every request in flight (their coroutines find the manager gone),
    // and cancels the merge of a pull and waits for it.
    ~SyncManager() override;

    // The sign-in state's hooks into sync: `sync` starts sync() and returns at once,
    // `resetSyncState` runs resetSyncState(). The other hooks are left as they are.
    void provideNeighbours(AuthManager::Neighbours& neighbours);

    // The formatter of every date on the wire, and of local dates compared with pulled ones.
    static const SyncTimestampFormatter& isoFormatter();

    ModelContext* modelContext() const;
    // A change of context cancels a running merge and waits for it: it works on the old context's
    // store (the application sets none before it closes the store).
    void setModelContext(ModelContext* context);
    bool isSyncing() const { return m_isSyncing; }
    qint64 consecutiveFailures() const { return m_consecutiveFailures; }
    const QSet<QString>& dirtyWords() const { return m_dirtyWords; }
    const QSet<QString>& deletedWords() const { return m_deletedWords; }
    const QSet<QUuid>& dirtyModeIds() const { return m_dirtyModeIds; }
    const QSet<QUuid>& deletedModeIds() const { return m_deletedModeIds; }
    const QSet<QString>& dirtyCategories() const { return m_dirtyCategories; }
    const QSet<QString>& deletedCategories() const { return m_deletedCategories; }
    bool dirtyPrefs() const { return m_dirtyPrefs; }
    // The language picker sets it, then calls schedulePush().
    void setDirtyPrefs(bool dirty);

    // MARK: Change marks
    //
    // Each records its key in its set and takes it out of the twin set, signed in or not, then
    // schedules a push.

    void markWordDirty(const QString& word);
    void markWordDeleted(const QString& word);
    void markCategoryDirty(const QString& name);
    void markCategoryDeleted(const QString& name);
    void markModeDirty(const QUuid& id);
    void markModeDeleted(const QUuid& id);

    // (Re)starts the wait before the next push; signed out, it does nothing. A push in flight is
    // aborted: it fails, and its marks join the next one.
    void schedulePush();

    // MARK: Sync and pull

    // Signed in: the first full push while "SyncManager.hasCompletedInitialPush" is unset, then a
    // pull, then "syncDidComplete". A second call while one runs for the same account is skipped.
    QCoro::Task<void> sync();
    // Asks for the changes since the stored server time and merges them into the store, off the GUI
    // thread; the new server time is stored once the merge is saved, unless it lies beyond the local
    // clock plus a day (the next pull then asks from the stored time again).
    QCoro::Task<void> pull();
    // sync() and pull() for callers that do not wait (the sign-in state, the application's activation).
    void startSync();
    void startPull();

    // Sign-out: the pending push and the requests in flight end, the marks (stored ones too), the
    // server time and the first-push flag are forgotten, and a new account generation starts.
    void resetSyncState();

    // MARK: Push requests

    static SyncModePush makeModePush(const DictationMode& mode);
    // Everything stored: every word, every mode, every live category; category tombstones go out as
    // deletions by name, so that other machines do not bring a deleted category back.
    SyncPushRequest buildFullPushRequest(ModelContext& context) const;
    // The rows of the marked keys that still exist, the marked deletions, and the synced settings
    // when `dirtyPrefs`. A marked category that is a tombstone goes out as a deletion.
    SyncPushRequest buildDirtyPushRequest(ModelContext& context, const QSet<QString>& dirtyWords,
                                          const QSet<QString>& deletedWords, const QSet<QUuid>& dirtyModeIds,
                                          const QSet<QUuid>& deletedModeIds, const QSet<QString>& dirtyCategories,
                                          const QSet<QString>& deletedCategories, bool dirtyPrefs) const;

    // MARK: Pulled changes
    //
    // Merged into `context` by PulledChangesMerger, with the marks of this manager for the changes
    // not yet pushed; the rows a pulled deletion did not remove are marked for the next push.

    void applyPulledWords(const QList<SyncDictionaryWordPull>& words, ModelContext& context);
    void applyPulledCategories(const QList<SyncDictionaryCategoryPull>& categories, ModelContext& context);
    void applyPulledModes(const QList<SyncModePull>& modes, ModelContext& context);
    // Deletes every binding of the mode and creates the pulled ones, applications first.
    void replaceBindings(const std::shared_ptr<DictationMode>& mode, const QList<SyncAppBindingPull>& apps,
                         const QList<SyncUrlBindingPull>& urls, ModelContext& context);

    // MARK: Synced preferences

    // The JSON text of the value under `localKey` (a registered default counts), or none when there
    // is no value or it has no JSON form.
    std::optional<QString> encodePreferenceValue(const QString& localKey) const;
    // One entry per synced setting that has a value, all stamped now; none when there is none.
    std::optional<QList<SyncPreferencePush>> collectPreferences() const;
    // Stores each accepted entry's value, later entries over earlier ones. Accepted keys: a sync key
    // alone, or followed by ":macos". Values that do not parse, JSON null, and values the setting
    // does not take are skipped.
    void applyPulledPreferences(const QList<SyncPreferencePull>& preferences);

Q_SIGNALS:
    void modelContextChanged();
    void isSyncingChanged();
    void consecutiveFailuresChanged();
    void dirtyWordsChanged();
    void deletedWordsChanged();
    void dirtyModeIdsChanged();
    void deletedModeIdsChanged();
    void dirtyCategoriesChanged();
    void deletedCategoriesChanged();
    void dirtyPrefsChanged();

private:
    // The marks as they were when a push took them.
    struct Marks {
        QSet<QString> dirtyWords;
        QSet<QString> deletedWords;
        QSet<QUuid> dirtyModeIds;
        QSet<QUuid> deletedModeIds;
        QSet<QString> dirtyCategories;
        QSet<QString> deletedCategories;
        bool dirtyPrefs = false;

        bool isEmpty() const;
    };
    // Puts `key` into the target set and takes it out of the twin, then stores the marks and schedules.
    template <class Key>
    void recordMark(const Key& key, const QSet<Key>& target, const QSet<Key>& twin,
                    void (SyncManager::*setTarget)(QSet<Key>), void (SyncManager::*setTwin)(QSet<Key>));
    QCoro::Task<void> pushAll();
    QCoro::Task<void> pushDirty(CancellationToken cancellation);
    // Merges a pull on a worker (after any merge still running) and returns the rows it kept over
    // deletions; throws what the merge threw.
    QCoro::Task<PulledChangesMerger::Kept> mergeOffTheGuiThread(SyncPullResponse response, ModelContext& context);
    PulledChangesMerger::LocalChanges localChanges() const;
    // Marks the rows a pulled deletion did not remove, so that the next push sends them again.
    void markKept(const PulledChangesMerger::Kept& kept);
    void clearDirtyState();
    // The failed push's marks back into the current ones, except keys marked the other way since.
    void mergeBack(const Marks& snapshot);
    Marks currentMarks() const;

    void setIsSyncing(bool syncing);
    void setConsecutiveFailures(qint64 failures);
    void setDirtyWords(QSet<QString> words);
    void setDeletedWords(QSet<QString> words);
    void setDirtyModeIds(QSet<QUuid> ids);
    void setDeletedModeIds(QSet<QUuid> ids);
    void setDirtyCategories(QSet<QString> names);
    void setDeletedCategories(QSet<QString> names);

    // The marks to and from "SyncManager.pendingMarks"; no marks, no key.
    void storeMarks();
    void loadMarks();

    VantuAPIClient& m_client;
    AuthManager& m_auth;
    UserDefaults& m_defaults;
    SyncedPreferences m_preferences{m_defaults};
    SyncPushBuilder m_pushBuilder{m_preferences};
    SyncScheduler m_scheduler;
    QPointer<ModelContext> m_modelContext;
    bool m_isSyncing = false;
    qint64 m_consecutiveFailures = 0;
    QSet<QString> m_dirtyWords;
    QSet<QString> m_deletedWords;
    QSet<QUuid> m_dirtyModeIds;
    QSet<QUuid> m_deletedModeIds;
    QSet<QString> m_dirtyCategories;
    QSet<QString> m_deletedCategories;
    bool m_dirtyPrefs = false;

    // Advanced by every reset; an answer for an older generation belongs to a signed-out account.
    quint64 m_accountGeneration = 0;
    // Cancelled by the reset: the full push and the pulls of the account end on the wire.
    CancellationToken m_accountCancellation;
    // The running sync(): its account generation and its number.
    quint64 m_syncGeneration = 0;
    quint64 m_syncRuns = 0;
    // Marks loaded from the user defaults wait for the end of the first sync() signed in.
    bool m_restoredMarksWaiting = false;

    // The keys marked while the running merge runs; null when none runs.
    std::shared_ptr<ConcurrentEdits> m_editsDuringMerge;
    // The last merge started, so that the next one waits for it.
    std::optional<QFuture<PulledChangesMerger::Kept>> m_lastMerge;
    // Last: destroyed first, it cancels the merge and waits for it while the rest is still there.
    JobSet m_jobs;
};

} // namespace vantu
