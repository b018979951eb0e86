#include "Indicator/FloatingWindow.h"

#include "Foundation/Clock.h"
#include "Platform/DesktopCompositor.h"

#include <QPointer>
#include <QRegion>

namespace vantu {

namespace {

std::optional<bool>& compositingOverride()
{
    static std::optional<bool> active;
    return active;
}

bool compositingActive()
{
    if (compositingOverride())
        return *compositingOverride();
    return DesktopCompositor::isActive();
}

// About one frame of a 60 Hz display.
constexpr std::chrono::milliseconds frameInterval{16};

qint64 nowMs()
{
    return Clock::shared().now().toMSecsSinceEpoch();
}

int interpolate(int from, int to, qreal progress)
{
    return from + qRound(qreal(to - from) * progress);
}

} // namespace

FloatingWindow::FloatingWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                          | Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

FloatingWindow::~FloatingWindow()
{
    // The window is gone: pending completions have nothing left to act on.
    m_completions.clear();
}

void FloatingWindow::prepareToShow()
{
    setTranslucent(compositingActive());
    applyShape();
}

void FloatingWindow::setTranslucent(bool translucent)
{
    if (translucent == m_translucent && testAttribute(Qt::WA_TranslucentBackground) == translucent)
        return;
    m_translucent = translucent;
    // The alpha channel is chosen when the native window is made: make it again with the other
    // visual. A mapped window is unmapped for that; the caller shows it again.
    if (testAttribute(Qt::WA_WState_Created)) {
        if (isVisible())
            hide();
        destroy();
    }
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_NoSystemBackground, translucent);
    setWindowOpacity(translucent ? m_opacity : 1.0);
}

void FloatingWindow::setShape(const QPainterPath& shape)
{
    m_shape = shape;
    applyShape();
}

void FloatingWindow::applyShape()
{
    if (m_translucent || m_shape.isEmpty())
        clearMask();
    else
        setMask(QRegion(m_shape.toFillPolygon().toPolygon()));
}

void FloatingWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyShape();
}

void FloatingWindow::setOpacity(qreal opacity)
{
    m_opacity = qBound(0.0, opacity, 1.0);
    if (m_translucent)
        setWindowOpacity(m_opacity);
}

void FloatingWindow::slide(const QRect& frame, qreal opacity, std::chrono::milliseconds duration,
                           const QEasingCurve& curve, std::function<void()> completion)
{
    if (completion)
        m_completions.append(std::move(completion));
    m_slide = Slide{geometry(), frame, m_opacity, qBound(0.0, opacity, 1.0), nowMs(), qint64(duration.count()), curve};
    if (m_frameTimer == nullptr) {
        m_frameTimer = Clock::shared().createTimer(this);
        connect(m_frameTimer, &Timer::timeout, this, &FloatingWindow::advanceSlide);
    }
    if (m_slide.durationMs <= 0) {
        advanceSlide();
        return;
    }
    m_frameTimer->start(frameInterval);
}

void FloatingWindow::advanceSlide()
{
    const qint64 elapsed = nowMs() - m_slide.startMs;
    const qreal time = m_slide.durationMs <= 0 ? 1.0 : qBound(0.0, qreal(elapsed) / qreal(m_slide.durationMs), 1.0);
    const qreal progress = time >= 1.0 ? 1.0 : m_slide.curve.valueForProgress(time);
    const QRect& from = m_slide.fromFrame;
    const QRect& to = m_slide.toFrame;
    setGeometry(interpolate(from.x(), to.x(), progress), interpolate(from.y(), to.y(), progress),
                interpolate(from.width(), to.width(), progress), interpolate(from.height(), to.height(), progress));
    setOpacity(m_slide.fromOpacity + (m_slide.toOpacity - m_slide.fromOpacity) * progress);
    if (time >= 1.0)
        finishSlide();
}

void FloatingWindow::stopSlide()
{
    finishSlide();
}

void FloatingWindow::finishSlide()
{
    if (m_frameTimer != nullptr)
        m_frameTimer->stop();
    // A completion may start another slide or close the window: run the ones due now from a copy.
    const QList<std::function<void()>> completions = std::exchange(m_completions, {});
    const QPointer<FloatingWindow> self(this);
    for (const std::function<void()>& completion : completions) {
        if (self.isNull())
            return;
        completion();
    }
}

bool FloatingWindow::isSliding() const
{
    return m_frameTimer != nullptr && m_frameTimer->isActive();
}

QEasingCurve FloatingWindow::timingCurve(QPointF control1, QPointF control2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(control1, control2, QPointF(1.0, 1.0));
    return curve;
}

void FloatingWindow::setCompositingOverride(std::optional<bool> active)
{
    compositingOverride() = active;
}

} // namespace vantu
