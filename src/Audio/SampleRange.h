#pragma once

#include <QtGlobal>

namespace vantu {

// A half-open range of sample indices, lower ..< upper, into the concatenation of a recording's
// buffers.
struct SampleRange {
    qint64 lower = 0;
    qint64 upper = 0;

    qint64 count() const { return upper > lower ? upper - lower : 0; }
    friend bool operator==(const SampleRange&, const SampleRange&) = default;
};

} // namespace vantu
