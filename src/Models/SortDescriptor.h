#pragma once

#include <QString>

namespace vantu {

// One sort key of a fetch: a field by its model name, ascending or descending. Strings sort by
// code point; absent values sort first ascending.
struct SortDescriptor {
    QString field;
    bool ascending = true;

    static SortDescriptor forward(const QString& field) { return {field, true}; }
    static SortDescriptor reverse(const QString& field) { return {field, false}; }
};

} // namespace vantu
