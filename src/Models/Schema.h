#pragma once

#include "Models/EntityDescription.h"

#include <QList>
#include <QString>
#include <QStringList>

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

    // Creates the tables, indexes (of single fields and the entities' further indexes) and the
    // metadata row on `connection` (inside the caller's transaction); an index missing from an
    // existing table is made. A table that exists keeps its rows: missing columns are added; a table
    // of the same name that has no integer primary key "Z_PK" is renamed "<table>_UNADOPTED…" and a
    // new one is made. The metadata row is written only when its version differs. Throws
    // PersistenceError.
    void install(SqliteConnection& connection) const;
    // Whether every table, column and external-storage table of the schema is on `connection`:
    // a store that cannot be changed can still be read with it. Throws PersistenceError.
    bool isInstalledOn(SqliteConnection& connection) const;

private:
    QString m_version;
    QList<const EntityDescription*> m_entities;
};

} // namespace vantu
