#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace vantu {

// The store's identity of one row: its entity and primary key. The same in every context of a
// container; an object that was never written has an invalid identifier. Model objects compare
// by identity (one object per row per context), and lists tell rows apart by this identifier.
struct PersistentIdentifier {
    QString entityName;
    qint64 primaryKey = 0;

    bool isValid() const { return primaryKey > 0; }
    QString toString() const { return entityName + QStringLiteral("/p") + QString::number(primaryKey); }

    friend bool operator==(const PersistentIdentifier& a, const PersistentIdentifier& b)
    {
        return a.primaryKey == b.primaryKey && a.entityName == b.entityName;
    }
    friend bool operator!=(const PersistentIdentifier& a, const PersistentIdentifier& b) { return !(a == b); }
    friend size_t qHash(const PersistentIdentifier& id, size_t seed = 0)
    {
        return qHashMulti(seed, id.entityName, id.primaryKey);
    }
};

} // namespace vantu

Q_DECLARE_METATYPE(vantu::PersistentIdentifier)
