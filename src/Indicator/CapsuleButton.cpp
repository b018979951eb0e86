#include "Indicator/CapsuleButton.h"

#include "Indicator/IndicatorEasing.h"
#include "Indicator/IndicatorTooltip.h"
#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"

#include <QEnterEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace vantu {

namespace {

constexpr int glyphSize = 9;
constexpr double hoverScale = 1.15;
constexpr double tooltipStartScale = 0.8;

struct Colors {
    QColor glyph;
    double circleAtRest;
    double circleHovered;
};

Colors colorsFor(CapsuleButton::Style style)
{
    if (style == CapsuleButton::Style::cancel)
        return {Qt::white, 0.12, 0.35};
    return {Qt::black, 0.7, 1.0};
}

double mix(double from, double to, double amount)
{
    return from + (to - from) * amount;
}

IndicatorTooltip::Look tooltipLook()
{
    IndicatorTooltip::Look look;
    look.shape = IndicatorTooltip::Shape::capsule;
    look.fontPixelSize = 10;
    look.textColor = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.9f);
    look.fill = QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.85f);
    look.padding = QMargins(6, 2, 6, 2);
    return look;
}

} // namespace

CapsuleButton::CapsuleButton(QString icon, Style style, const char* tooltipKey, std::function<void()> action,
                             QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_style(style)
    , m_tooltipKey(tooltipKey)
    , m_action(std::move(action))
    , m_tooltip(new IndicatorTooltip(tooltipLook(), parent))
    , m_animation(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    HoverCursor::pointingHandCursor(this);
    resize(sizeHint());
    m_animation->setDuration(hoverMilliseconds);
    m_animation->setEasingCurve(IndicatorEasing::easeOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    retranslate();
}

CapsuleButton::~CapsuleButton()
{
    // The tooltip lives in the parent; it goes with its button.
    delete m_tooltip;
}

QSize CapsuleButton::sizeHint() const
{
    return QSize(slotSize + 2 * bleed, slotSize + 2 * bleed);
}

void CapsuleButton::setSlotGeometry(const QRect& slot)
{
    setGeometry(slot.adjusted(-bleed, -bleed, bleed, bleed));
    placeTooltip();
}

QRect CapsuleButton::slotGeometry() const
{
    return geometry().adjusted(bleed, bleed, -bleed, -bleed);
}

QRect CapsuleButton::localSlot() const
{
    return rect().adjusted(bleed, bleed, -bleed, -bleed);
}

void CapsuleButton::setInvisible(bool invisible)
{
    if (invisible == m_invisible)
        return;
    m_invisible = invisible;
    setAttribute(Qt::WA_TransparentForMouseEvents, invisible);
    if (invisible) {
        m_hovered = false;
        m_animation->stop();
        applyProgress(0.0);
        HoverCursor::clear(this);
    } else {
        HoverCursor::pointingHandCursor(this);
    }
    update();
}

void CapsuleButton::retranslate()
{
    m_tooltip->setText(localized(m_tooltipKey));
    placeTooltip();
}

bool CapsuleButton::isHoverAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

double CapsuleButton::presentedScale() const
{
    return mix(1.0, hoverScale, m_progress);
}

double CapsuleButton::circleOpacity() const
{
    const Colors colors = colorsFor(m_style);
    return mix(colors.circleAtRest, colors.circleHovered, m_progress);
}

double CapsuleButton::glyphOpacity() const
{
    return mix(0.85, 1.0, m_progress);
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    if (m_invisible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF slot = localSlot();
    painter.translate(slot.center());
    painter.scale(presentedScale(), presentedScale());
    painter.translate(-slot.center());

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1.0f, 1.0f, 1.0f, static_cast<float>(circleOpacity())));
    painter.drawEllipse(slot);

    QColor glyph = colorsFor(m_style).glyph;
    glyph.setAlphaF(static_cast<float>(glyphOpacity()));
    const QRectF glyphRect(slot.center().x() - glyphSize / 2.0, slot.center().y() - glyphSize / 2.0, glyphSize,
                           glyphSize);
    SymbolProvider::paint(painter, glyphRect, m_icon, glyph);
}

bool CapsuleButton::hitButton(const QPoint& position) const
{
    return localSlot().contains(position);
}

void CapsuleButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(localSlot().contains(event->position().toPoint()));
}

void CapsuleButton::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    setHovered(localSlot().contains(event->position().toPoint()));
}

void CapsuleButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void CapsuleButton::moveEvent(QMoveEvent* event)
{
    QAbstractButton::moveEvent(event);
    placeTooltip();
}

void CapsuleButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    // A button that leaves the capsule forgets its hover; it comes back at rest.
    m_hovered = false;
    m_animation->stop();
    applyProgress(0.0);
}

void CapsuleButton::setHovered(bool hovered)
{
    if (hovered == m_hovered || m_invisible)
        return;
    m_hovered = hovered;
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}

void CapsuleButton::applyProgress(double progress)
{
    m_progress = progress;
    m_tooltip->setPresentation(progress, mix(tooltipStartScale, 1.0, progress));
    if (progress > 0.0 && m_tooltip->isHidden()) {
        placeTooltip();
        m_tooltip->show();
        m_tooltip->raise();
    } else if (progress <= 0.0 && !m_tooltip->isHidden()) {
        m_tooltip->hide();
    }
    update();
}

void CapsuleButton::placeTooltip()
{
    const QRect slot = slotGeometry();
    const QSize size = m_tooltip->sizeHint();
    m_tooltip->setGeometry(slot.left() + (slot.width() - size.width()) / 2, slot.top() - tooltipLift, size.width(),
                           size.height());
}

} // namespace vantu
