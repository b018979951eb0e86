#pragma once

#include "Service/SyncMessages.h"

#include <QSet>
#include <QString>
#include <QUuid>

namespace vantu {

class DictationMode;
class ModelContext;
class SyncedPreferences;

// Turns the store into push bodies: the full request of the first push after a sign-in and the
// request of each debounced push. Rows are read when the request is built, so a row edited several
// times goes out once, in its latest state. A fetch that fails counts as no rows; nothing here
// throws or logs.
class SyncPushBuilder {
public:
    explicit SyncPushBuilder(const SyncedPreferences& preferences) : m_preferences(preferences) {}

    static SyncModePush makeModePush(const DictationMode& mode);
    // Everything stored: every word, every mode, every live category; category tombstones go out as
    // deletions by name, so that other machines do not bring a deleted category back.
    SyncPushRequest fullRequest(ModelContext& context) const;
    // The rows of the marked keys that still exist, the marked deletions, and the synced settings
    // when `dirtyPrefs`. A marked category that is a tombstone goes out as a deletion.
    SyncPushRequest dirtyRequest(ModelContext& context, const QSet<QString>& dirtyWords,
                                 const QSet<QString>& deletedWords, const QSet<QUuid>& dirtyModeIds,
                                 const QSet<QUuid>& deletedModeIds, const QSet<QString>& dirtyCategories,
                                 const QSet<QString>& deletedCategories, bool dirtyPrefs) const;

private:
    const SyncedPreferences& m_preferences;
};

} // namespace vantu
