#pragma once

#include "Models/Predicate.h"
#include "Models/SortDescriptor.h"

#include <QList>
#include <optional>

namespace vantu {

// What a fetch or count asks for: an optional condition, sort orders (rows of equal keys, and all
// rows when there is none, come in the store's order), an optional limit and an offset.
struct FetchDescriptor {
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortBy;
    std::optional<int> fetchLimit;
    int fetchOffset = 0;
};

} // namespace vantu
