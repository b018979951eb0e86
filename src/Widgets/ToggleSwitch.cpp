#include "Widgets/ToggleSwitch.h"

#include "Localization/Color.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr double offTrackOpacity = 0.15;
constexpr double disabledOpacity = 0.5;
constexpr qreal knobInset = 1.5;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
}

ToggleSwitch::~ToggleSwitch() = default;

void ToggleSwitch::setSwitchSize(Size size)
{
    if (size == m_size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

QSize ToggleSwitch::trackSize(Size size)
{
    switch (size) {
    case Size::mini: return {26, 15};
    case Size::small: return {32, 18};
    case Size::regular: break;
    }
    return {38, 22};
}

QRect ToggleSwitch::trackRect() const
{
    const QSize track = trackSize(m_size);
    return {width() - track.width(), (height() - track.height()) / 2, track.width(), track.height()};
}

QSize ToggleSwitch::sizeHint() const
{
    const QSize track = trackSize(m_size);
    if (text().isEmpty())
        return track;
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + textSpacing + track.width(), std::max(metrics.height(), track.height())};
}

QSize ToggleSwitch::minimumSizeHint() const
{
    return sizeHint();
}

bool ToggleSwitch::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void ToggleSwitch::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(disabledOpacity);
    const QColor primary = Theme::primary(palette());

    if (!text().isEmpty()) {
        painter.setPen(primary);
        painter.setFont(font());
        const QRect textRect(0, 0, trackRect().left() - textSpacing, height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

    const QRectF track(trackRect());
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, isChecked() ? Color::brandAccent() : Theme::withOpacity(primary, offTrackOpacity));

    const qreal knobSide = track.height() - 2 * knobInset;
    const qreal knobX = isChecked() ? track.right() - knobInset - knobSide : track.left() + knobInset;
    const QRectF knob(knobX, track.top() + knobInset, knobSide, knobSide);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(knob);

    if (hasFocus()) {
        painter.setPen(QPen(Color::brandAccentMuted(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
}

} // namespace vantu
