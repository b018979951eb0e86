#include "Indicator/ShimmerEffect.h"

#include "Foundation/Clock.h"
#include "Indicator/IndicatorEasing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr std::chrono::milliseconds shimmerEffectFrameInterval{16};

qint64 nowMilliseconds()
{
    return Clock::shared().now().toMSecsSinceEpoch();
}

} // namespace

ShimmerEffect::ShimmerEffect(QObject* parent)
    : QObject(parent)
    , m_startMs(nowMilliseconds())
    , m_timer(Clock::shared().createTimer(this))
{
    connect(m_timer, &Timer::timeout, this, &ShimmerEffect::changed);
    m_timer->start(shimmerEffectFrameInterval);
}

ShimmerEffect::~ShimmerEffect() = default;

double ShimmerEffect::phase() const
{
    const qint64 elapsed = std::max<qint64>(0, nowMilliseconds() - m_startMs);
    const qint64 inCycle = elapsed % (2 * sweepMilliseconds);
    // There and back: the way back retraces the way there (the curve is symmetric).
    const qint64 along = inCycle <= sweepMilliseconds ? inCycle : 2 * sweepMilliseconds - inCycle;
    static const QEasingCurve curve = IndicatorEasing::easeInOut();
    return curve.valueForProgress(static_cast<double>(along) / sweepMilliseconds);
}

void ShimmerEffect::paint(QPainter& painter, const QRectF& capsule, const QPainterPath& clip) const
{
    const double width = capsule.width();
    const double band = 0.5 * width;
    const double left = capsule.left() + phase() * (width + band) - band / 2;
    QLinearGradient gradient(left, 0, left + band, 0);
    gradient.setColorAt(0.0, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.0f));
    gradient.setColorAt(0.5, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.18f));
    gradient.setColorAt(1.0, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.0f));
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.fillRect(QRectF(left, capsule.top(), band, capsule.height()), gradient);
    painter.restore();
}

} // namespace vantu
