#pragma once

#include "Foundation/UserDefaults.h"
#include "Service/SyncMessages.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <span>

namespace vantu {

// The settings that follow the account: their table, the JSON text of a setting's value for a
// push, and the pulled values written back into the user defaults.
class SyncedPreferences {
public:
    // One synced setting: its key in the user defaults, its key on the wire, and the value a pulled
    // JSON value is stored as (none: the entry is skipped).
    struct Key {
        const char* localKey;
        const char* syncKey;
        std::optional<QVariant> (*storedValue)(const QJsonValue& pulled);
    };
    // The synced settings, in push order.
    static std::span<const Key> keys();

    explicit SyncedPreferences(UserDefaults& defaults) : m_defaults(defaults) {}

    // The JSON text of the value under `localKey` (a registered default counts), or none when there
    // is no value or it has no JSON form.
    std::optional<QString> encodeValue(const QString& localKey) const;
    // One entry per synced setting that has a value, all stamped now; none when there is none.
    std::optional<QList<SyncPreferencePush>> collect() const;
    // Stores each accepted entry's value, later entries over earlier ones. Accepted keys: a sync key
    // alone, or followed by ":macos". Values that do not parse, JSON null, and values the setting
    // does not take are skipped. "updatedAt" is not read: the pulled value always replaces the local one.
    void applyPulled(const QList<SyncPreferencePull>& preferences);

private:
    UserDefaults& m_defaults;
};

} // namespace vantu
