#pragma once

#include <QString>

namespace vantu {

// One run of a statistic's value: a number, shown large, or a unit, shown small.
struct StatSegment {
    QString text;
    bool isUnit = false;

    friend bool operator==(const StatSegment&, const StatSegment&) = default;
};

} // namespace vantu
