#pragma once

#include <QString>

namespace vantu {

// The to-many side of a relationship: `name` on the owning entity, the `targetEntity` whose to-one
// field `inverseField` points back, and what deleting the owner does to the targets.
struct RelationshipDescription {
    enum class DeleteRule { Cascade, Nullify };

    QString name;
    QString targetEntity;
    QString inverseField;
    DeleteRule deleteRule = DeleteRule::Nullify;
};

} // namespace vantu
