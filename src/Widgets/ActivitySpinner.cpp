#include "Widgets/ActivitySpinner.h"

#include "Foundation/Clock.h"
#include "Widgets/Theme.h"

#include <QPainter>

#include <chrono>
#include <cmath>

namespace vantu {

namespace {

// One turn a second.
constexpr std::chrono::milliseconds stepInterval{1000 / ActivitySpinner::spokes};

} // namespace

ActivitySpinner::ActivitySpinner(int side, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_timer(Clock::shared().createTimer(this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_timer, &Timer::timeout, this, &ActivitySpinner::step);
}

bool ActivitySpinner::isSpinning() const
{
    return m_timer->isActive();
}

QSize ActivitySpinner::sizeHint() const
{
    return {m_side, m_side};
}

void ActivitySpinner::step()
{
    m_phase = (m_phase + 1) % spokes;
    update();
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer->start(stepInterval);
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    const qreal thickness = std::max(1.5, side / 10.0);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor color = Theme::primary(palette());
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the phase is the brightest; those behind it fade.
        const int age = (m_phase - i + spokes) % spokes;
        const double opacity = 1.0 - 0.75 * double(age) / double(spokes - 1);
        painter.setPen(QPen(Theme::withOpacity(color, opacity), thickness, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2.0 * M_PI * double(i) / double(spokes) - M_PI / 2.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * (inner + thickness / 2.0), direction * (outer - thickness / 2.0));
    }
}

} // namespace vantu
