#pragma once

#include "Foundation/UserDefaults.h"
#include "Service/SyncMessages.h"
#include "Sync/SyncTimestampFormatter.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <memory>
#include <optional>
#include <span>

namespace vantu {

class DictationMode;
class ModelContext;

// Keeps the user's dictionary words, dictionary categories, dictation modes with their bindings and
// the synced settings in step with the service.
//
// The request builders read the store; the apply passes write pulled changes into the context they
// are given and leave saving to the caller (one save after all passes). None of them saves, marks a
// row for push or talks to the service. A fetch that fails counts as no rows: nothing here throws.
class SyncManager : public QObject {
    Q_OBJECT
public:
    // One synced setting: its key in the user defaults, its key on the wire, and the value a pulled
    // JSON value is stored as (none: the entry is skipped).
    struct SyncedPreferenceKey {
        const char* localKey;
        const char* syncKey;
        std::optional<QVariant> (*storedValue)(const QJsonValue& pulled);
    };
    // The synced settings, in push order.
    static std::span<const SyncedPreferenceKey> syncedPreferenceKeys();

    explicit SyncManager(UserDefaults& defaults = UserDefaults::standard(), QObject* parent = nullptr);
    ~SyncManager() override;

    // The formatter of every date on the wire, and of local dates compared with pulled ones.
    static const SyncTimestampFormatter& isoFormatter();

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
    // A pulled deletion always wins. Otherwise the pulled entry replaces the local row only when the
    // local `updatedAt`, as sync text, sorts strictly before the pulled "updatedAt" text; the row then
    // takes the pulled time, or now when that text is not a timestamp.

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

private:
    UserDefaults& m_defaults;
};

} // namespace vantu
