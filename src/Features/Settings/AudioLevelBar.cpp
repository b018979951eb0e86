#include "Features/Settings/AudioLevelBar.h"

#include "Widgets/Theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vantu {

namespace {

constexpr qreal cornerRadius = 2;

QColor green(const QPalette& palette)
{
    return Theme::isDark(palette) ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

} // namespace

AudioLevelBar::AudioLevelBar(float level, int barCount, QWidget* parent)
    : QWidget(parent)
    , m_level(level)
    , m_barCount(std::max(0, barCount))
    , m_animation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_shownFills = fills(m_level);
    m_fromFills = m_shownFills;
    m_animation->setDuration(animationMilliseconds);
    // The standard ease-out curve: fast at first, settling at the end.
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_animation->setEasingCurve(easeOut);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const float progress = value.toFloat();
        const QList<float> target = fills(m_level);
        for (qsizetype i = 0; i < m_shownFills.size(); ++i)
            m_shownFills[i] = m_fromFills[i] + (target[i] - m_fromFills[i]) * progress;
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_shownFills = fills(m_level);
        update();
    });
}

AudioLevelBar::~AudioLevelBar() = default;

float AudioLevelBar::fill(int index, int barCount, float level)
{
    if (barCount <= 0)
        return 0;
    const float count = float(barCount);
    const float upper = float(index + 1) / count;
    if (upper <= level)
        return 1;
    const float lower = float(index) / count;
    if (std::isnan(level) || lower >= level)
        return 0;
    return (level - lower) / (upper - lower);
}

QColor AudioLevelBar::barColor(float fill, const QPalette& palette)
{
    if (fill > 0)
        return Theme::withOpacity(green(palette), 0.3 + 0.7 * double(fill));
    return Theme::withOpacity(Theme::primary(palette), 0.1);
}

QList<float> AudioLevelBar::fills(float level) const
{
    QList<float> result;
    result.reserve(m_barCount);
    for (int i = 0; i < m_barCount; ++i)
        result.append(fill(i, m_barCount, level));
    return result;
}

void AudioLevelBar::setLevel(float level)
{
    // NaN never equals itself: compare the bits' meaning, so a repeated NaN is no change either.
    if (level == m_level || (std::isnan(level) && std::isnan(m_level)))
        return;
    m_fromFills = m_shownFills;
    m_level = level;
    m_animation->stop();
    m_animation->start();
}

bool AudioLevelBar::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize AudioLevelBar::sizeHint() const
{
    const int width = m_barCount == 0 ? 0 : m_barCount * barWidth + (m_barCount - 1) * barSpacing;
    return {width, barHeight};
}

QSize AudioLevelBar::minimumSizeHint() const
{
    return sizeHint();
}

void AudioLevelBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal top = (height() - barHeight) / 2.0;
    for (int i = 0; i < m_barCount; ++i) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(i * (barWidth + barSpacing), top, barWidth, barHeight), cornerRadius, cornerRadius);
        painter.fillPath(bar, barColor(m_shownFills.value(i), palette()));
    }
}

} // namespace vantu
