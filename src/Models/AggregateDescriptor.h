#pragma once

#include "Models/Predicate.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vantu {

// What an aggregate fetch asks for: the rows of one entity matching an optional condition, counted,
// with the sums of numeric fields (Int64 or Double, by model name), over all of them or grouped by
// the calendar day of a Date field in the process's local time zone. No row is read into memory.
//
//   AggregateDescriptor totals{DictationRecord::userEmailPredicate(email),
//                              {"durationSeconds", "characterCount"}};
//   AggregateDescriptor perDay = totals;
//   perDay.groupByDayOf = "timestamp";
struct AggregateDescriptor {
    std::optional<Predicate> predicate;
    QStringList sums;
    std::optional<QString> groupByDayOf;
};

} // namespace vantu
