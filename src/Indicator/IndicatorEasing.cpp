#include "Indicator/IndicatorEasing.h"

#include <QPointF>

namespace vantu {

namespace {

QEasingCurve bezier(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1.0, 1.0));
    return curve;
}

} // namespace

QEasingCurve IndicatorEasing::easeIn()
{
    static const QEasingCurve curve = bezier({0.42, 0.0}, {1.0, 1.0});
    return curve;
}

QEasingCurve IndicatorEasing::easeOut()
{
    static const QEasingCurve curve = bezier({0.0, 0.0}, {0.58, 1.0});
    return curve;
}

QEasingCurve IndicatorEasing::easeInOut()
{
    static const QEasingCurve curve = bezier({0.42, 0.0}, {0.58, 1.0});
    return curve;
}

} // namespace vantu
