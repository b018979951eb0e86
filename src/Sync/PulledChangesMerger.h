#pragma once

#include "Foundation/CancellationToken.h"
#include "Service/SyncMessages.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

namespace vantu {

class ConcurrentEdits;
class DictationMode;
class DictionaryCategoryMeta;
class DictionaryWord;
class ModelContainer;
class ModelContext;

// Merges pulled words, categories and modes (with their bindings) into a store context, by a
// tombstone flag and a last-writer rule on the "updatedAt" texts:
//
// - The local rows of a kind are looked up once per pass (one query), and rows the pass
//   creates or deletes join or leave that index, so a later entry for the same key meets them.
// - The pulled entry replaces the local row only when the local `updatedAt`, as sync text, sorts
//   strictly before the pulled text (code points); the row then takes the pulled time, or now when
//   that text is not a timestamp.
// - A pulled deletion removes the local row (a category becomes a tombstone), unless the local row
//   has a change not yet pushed (marked dirty) or is newer than the deletion: then the row stays,
//   and keptOverDeletions() names it so that the manager pushes it again and the other machines get
//   it back.
// - A pulled time later than the local clock plus a day cannot be trusted: it is compared and
//   stored as now, and never wins over a change not yet pushed.
// - Keys the user changes while the merge runs (ConcurrentEdits) are left alone.
//
// Nothing here saves the context, except mergeInOwnContext(), which does all of it in one
// transaction on a context of its own. A fetch that fails counts as no rows.
class PulledChangesMerger {
public:
    // What the merge knows beyond the store: the keys with changes not yet pushed, and the keys the
    // user changes while it runs (none: no such record).
    struct LocalChanges {
        QSet<QString> dirtyWords;
        QSet<QString> dirtyCategories;
        QSet<QUuid> dirtyModeIds;
        std::shared_ptr<const ConcurrentEdits> editsDuringMerge;
    };
    // The live local rows a pulled deletion did not remove.
    struct Kept {
        QSet<QString> words;
        QSet<QString> categories;
        QSet<QUuid> modeIds;
        bool isEmpty() const { return words.isEmpty() && categories.isEmpty() && modeIds.isEmpty(); }
    };

    // How far ahead of the local clock a pulled time may be before it is clamped.
    static constexpr qint64 futureMarginSeconds = 24 * 60 * 60;
    // Whether a pulled time (a sync text) lies beyond the local clock `now` plus the margin; a text
    // that is not a timestamp does not.
    static bool isBeyondLocalClock(const QString& pulledTime, const QDateTime& now);

    // `now` is the local clock's time for the whole pass; `cancellation` is checked between entries
    // (CancelledError).
    PulledChangesMerger(ModelContext& context, LocalChanges local, QDateTime now,
                        CancellationToken cancellation = CancellationToken::none());
    ~PulledChangesMerger();

    void mergeWords(const QList<SyncDictionaryWordPull>& words);
    void mergeCategories(const QList<SyncDictionaryCategoryPull>& categories);
    void mergeModes(const QList<SyncModePull>& modes);

    // Deletes every binding of the mode and creates the pulled ones, applications first. Bindings
    // are never matched: the pulled set replaces the local one, even an equal one.
    static void replaceBindings(const std::shared_ptr<DictationMode>& mode, const QList<SyncAppBindingPull>& apps,
                                const QList<SyncUrlBindingPull>& urls, ModelContext& context);

    const Kept& keptOverDeletions() const { return m_kept; }

    // The whole merge of a pull on a context of its own, for a worker thread: takes the store's
    // write lock, then merges words, categories and modes and saves, in one transaction. Returns the rows kept over deletions. Throws PersistenceError when the store
    // refuses, CancelledError when cancelled; either way nothing is saved.
    static Kept mergeInOwnContext(ModelContainer& container, const SyncPullResponse& response, LocalChanges local,
                                  const QDateTime& now, const CancellationToken& cancellation);

private:
    struct PulledTime {
        QString text;   // what the last-writer rule compares
        QDateTime date; // what a winning or new row stores
        bool clamped = false;
    };
    PulledTime pulledTime(const QString& text, const char* kind, const QString& key);
    // The last-writer rule; a clamped time never wins over a change not yet pushed.
    bool pulledWins(const QDateTime& localUpdatedAt, const PulledTime& pulled, bool localDirty) const;
    // Whether a live local row outlives a pulled deletion.
    bool keptOverDeletion(const QDateTime& localUpdatedAt, const PulledTime& pulled, bool localDirty) const;
    // Records a row kept over a deletion, logged once with its key (`shownKey`: as the log shows it).
    template <class Key>
    void keep(QSet<Key>& kept, const Key& key, const char* kind, const QString& shownKey);
    void checkCancellation(qsizetype index) const;

    void lookUpWords();
    void lookUpCategories();
    void lookUpModes();

    ModelContext& m_context;
    LocalChanges m_local;
    QDateTime m_now;
    CancellationToken m_cancellation;
    Kept m_kept;
    QSet<QString> m_clampsLogged;
    std::optional<QHash<QString, std::shared_ptr<DictionaryWord>>> m_words;
    std::optional<QHash<QString, std::shared_ptr<DictionaryCategoryMeta>>> m_categories;
    std::optional<QHash<QUuid, std::shared_ptr<DictationMode>>> m_modes;
};

} // namespace vantu
