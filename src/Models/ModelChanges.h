#pragma once

#include "Models/PersistentIdentifier.h"

#include <QMetaType>
#include <QSet>
#include <QString>

namespace vantu {

// What changed in a context during one event-loop turn (its own changes and saves, and the saves
// of other contexts of the same container): the entity names touched, and the rows inserted,
// updated and deleted as far as their identifiers are known (rows removed by a batch delete are
// listed too).
struct ModelChanges {
    QSet<QString> entities;
    QSet<PersistentIdentifier> inserted;
    QSet<PersistentIdentifier> updated;
    QSet<PersistentIdentifier> deleted;

    bool isEmpty() const { return entities.isEmpty(); }
    bool contains(const QString& entityName) const { return entities.contains(entityName); }
    template <class Model>
    bool contains() const { return entities.contains(Model::entityDescription().name()); }

    void merge(const ModelChanges& other)
    {
        entities.unite(other.entities);
        inserted.unite(other.inserted);
        updated.unite(other.updated);
        deleted.unite(other.deleted);
    }
};

} // namespace vantu

Q_DECLARE_METATYPE(vantu::ModelChanges)
