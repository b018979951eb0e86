#pragma once

#include "Models/EntityDescription.h"
#include "Models/PersistenceError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantu {

class SqliteConnection;

// A versioned list of model types. The container creates their tables when they are absent and
// adopts tables that exist (see ModelContainer).
class Schema {
public:
    // Throws PersistenceError when a relationship names an entity or field that is not there.
    Schema(QString version, QList<const EntityDescription*> entities);

    const QString& version() const { return m_version; }
    const QList<const EntityDescription*>& entities() const { return m_entities; }
    const EntityDescription* entity(const QString& name) const;

    // Thrown by install() for a store whose recorded schema version is newer than this schema's:
    // the store is left exactly as it is.
    class NewerVersionError : public PersistenceError {
    public:
        NewerVersionError(QString storedVersion, const QString& version);
        const QString& storedVersion() const { return m_storedVersion; }

    private:
        QString m_storedVersion;
    };

    // Creates the tables, indexes (of single fields and the entities' further indexes) and the
    // metadata row on `connection` (inside the caller's transaction); an index missing from an
    // existing table is made. A table that exists keeps its rows: missing columns are added; a table
    // of the same name that has no integer primary key "Z_PK" (an older layout) is renamed
    // "<table>_UNADOPTED…" and a new one is made. The metadata row is written only when its version
    // differs. A store written with a newer schema version is not touched at all: NewerVersionError.
    // Throws PersistenceError.
    void install(SqliteConnection& connection) const;

    // The schema version the store on `connection` records; none when it records none (a new
    // store, or one of an older layout). Throws PersistenceError.
    static std::optional<QString> storedVersion(SqliteConnection& connection);
    // Whether `stored` is a newer version than `version`. Versions are dotted integers compared
    // part by part ("1.10" is newer than "1.9", "1.0" equals "1.0.0"); a stored version that is not
    // one counts as newer, as only a later version could have written it.
    static bool isNewerVersion(const QString& stored, const QString& version);
    // Whether every table, column and external-storage table of the schema is on `connection`:
    // a store that cannot be changed can still be read with it. Throws PersistenceError.
    bool isInstalledOn(SqliteConnection& connection) const;

private:
    QString m_version;
    QList<const EntityDescription*> m_entities;
};

} // namespace vantu
