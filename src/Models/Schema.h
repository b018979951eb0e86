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

    // Creates the tables, indexes and the metadata row on `connection` (inside the caller's
    // transaction). A table that exists keeps its rows: missing columns are added; a table of the
    // same name that has no integer primary key "Z_PK" is renamed "<table>_UNADOPTED…" and a new
    // one is made. Throws PersistenceError.
    void install(SqliteConnection& connection) const;

private:
    QString m_version;
    QList<const EntityDescription*> m_entities;
};

} // namespace vantu
