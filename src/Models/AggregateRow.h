#pragma once

#include <QDate>
#include <QVariantList>

namespace vantu {

// One result of an aggregate fetch (see AggregateDescriptor): the local calendar day of the group
// (a null date when the fetch is not grouped), the number of rows, and one sum per requested field
// in the order asked for: a qint64 for an Int64 field, a double for a Double field; 0 over no rows.
struct AggregateRow {
    QDate day;
    qint64 count = 0;
    QVariantList sums;
};

} // namespace vantu
