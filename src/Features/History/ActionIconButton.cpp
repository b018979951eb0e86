#include "Features/History/ActionIconButton.h"

#include "Features/History/ActionTooltipBubble.h"
#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace vantu {

namespace {
constexpr qreal cornerRadius = 6;
constexpr double hoverFillOpacity = 0.08;
} // namespace

ActionIconButton::ActionIconButton(const QString& symbolName, const QString& tooltipKey, std::optional<QColor> color,
                                   QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolName(symbolName)
    , m_tooltipKey(tooltipKey)
    , m_color(std::move(color))
{
    setFixedSize(buttonSize, buttonSize);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    HoverCursor::pointingHandCursor(this);
    setAccessibleName(tooltipText());

    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setDuration(int(hoverAnimationDuration.count()));
    m_hoverAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyHoverProgress(value.toDouble()); });

    // A child with window flags: a top-level window that goes with the button.
    m_bubble = new ActionTooltipBubble(this);
    m_bubble->setText(tooltipText());
    m_bubble->setPresence(0);
}

ActionIconButton::~ActionIconButton()
{
    m_hoverAnimation->stop();
}

void ActionIconButton::setSymbolName(const QString& name)
{
    if (name == m_symbolName)
        return;
    m_symbolName = name;
    update();
}

QString ActionIconButton::tooltipText() const
{
    return localized(m_tooltipKey);
}

QColor ActionIconButton::color() const
{
    return m_color.value_or(Theme::secondary(palette()));
}

void ActionIconButton::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void ActionIconButton::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    updateBubble();
    update();
}

QSize ActionIconButton::sizeHint() const
{
    return QSize(buttonSize, buttonSize);
}

void ActionIconButton::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    if (m_hoverProgress > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withOpacity(Theme::primary(palette()), hoverFillOpacity * m_hoverProgress));
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    const QRectF symbol(QPointF((width() - symbolPixelSize) / 2.0, (height() - symbolPixelSize) / 2.0),
                        QSizeF(symbolPixelSize, symbolPixelSize));
    SymbolProvider::paint(painter, symbol, m_symbolName, color());
}

void ActionIconButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void ActionIconButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void ActionIconButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    // A bubble must not outlive the button on screen: no animation, gone at once.
    m_isHovered = false;
    m_hoverAnimation->stop();
    applyHoverProgress(0);
}

void ActionIconButton::moveEvent(QMoveEvent* event)
{
    QAbstractButton::moveEvent(event);
    if (m_bubble->isVisible())
        placeBubble();
}

void ActionIconButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

void ActionIconButton::setHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    if (hovered)
        m_bubble->setText(tooltipText());
    m_hoverAnimation->stop();
    m_hoverAnimation->setStartValue(m_hoverProgress);
    m_hoverAnimation->setEndValue(hovered ? 1.0 : 0.0);
    m_hoverAnimation->start();
    updateBubble();
}

void ActionIconButton::applyHoverProgress(double progress)
{
    m_hoverProgress = progress;
    m_bubble->setPresence(progress);
    updateBubble();
    update();
}

void ActionIconButton::updateBubble()
{
    // The bubble exists while the pointer is over the button, and while it fades out after that.
    const bool shown = m_opacity > 0 && isVisible() && (m_isHovered || m_hoverProgress > 0);
    if (shown && !m_bubble->isVisible()) {
        placeBubble();
        m_bubble->show();
    } else if (!shown && m_bubble->isVisible()) {
        m_bubble->hide();
    }
}

void ActionIconButton::placeBubble()
{
    // Centred over the button, its top edge 24 px above the button's.
    m_bubble->resize(m_bubble->sizeHint());
    const QPoint topCentre = mapToGlobal(QPoint(width() / 2, 0));
    m_bubble->move(topCentre.x() - m_bubble->width() / 2, topCentre.y() - bubbleOffset);
}

} // namespace vantu
