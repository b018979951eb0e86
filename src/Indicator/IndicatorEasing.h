#pragma once

#include <QEasingCurve>

namespace vantu {

// The timing curves of the indicator's animations, as cubic Bézier curves through (0, 0) and
// (1, 1): the standard ease-in, ease-out and ease-in-out of the desktop's animation vocabulary, so
// that hover, fades, bar heights and the processing band all move alike.
class IndicatorEasing {
public:
    // Control points (0.42, 0) and (1, 1).
    static QEasingCurve easeIn();
    // Control points (0, 0) and (0.58, 1).
    static QEasingCurve easeOut();
    // Control points (0.42, 0) and (0.58, 1).
    static QEasingCurve easeInOut();
};

} // namespace vantu
