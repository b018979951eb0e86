#include "Features/Modes/ModeGridCard.h"

#include "Widgets/ElidedLabel.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/Theme.h"

#include <QPainter>

namespace vantu {

namespace {

constexpr int modeGridCardNameSize = 13;
constexpr int summarySize = 11;
constexpr int tileTextSpacing = 10;
constexpr int modeGridCardTextSpacing = 3;
constexpr double modeGridCardFillOpacity = 0.03;
constexpr double modeGridCardHoveredFillOpacity = 0.06;
constexpr double modeGridCardBorderOpacity = 0.06;
constexpr double hoveredBorderOpacity = 0.12;
constexpr qreal modeGridCardBorderWidth = 0.5;
constexpr qreal accentBorderWidth = 1.5;

} // namespace

ModeGridCard::ModeGridCard(QWidget* parent)
    : QAbstractButton(parent)
    , m_name(new ElidedLabel(this))
    , m_summary(new ElidedLabel(this))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    HoverCursor::pointingHandCursor(this);
    m_name->setFont(Theme::font(font(), modeGridCardNameSize, QFont::Medium));
    m_summary->setFont(Theme::font(font(), summarySize));
    for (ElidedLabel* label : {m_name, m_summary}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would take the button's text colour.
        label->setForegroundRole(QPalette::WindowText);
    }
    applyLook();
}

int ModeGridCard::contentHeight() const
{
    return tileSide + tileTextSpacing + m_name->sizeHint().height() + modeGridCardTextSpacing + m_summary->sizeHint().height();
}

int ModeGridCard::tileTop() const
{
    return std::max(padding, (height() - contentHeight()) / 2);
}

QSize ModeGridCard::sizeHint() const
{
    return {160, std::max(minimumHeight, contentHeight() + 2 * padding)};
}

QSize ModeGridCard::minimumSizeHint() const
{
    return {2 * padding + tileSide, sizeHint().height()};
}

QPainterPath ModeGridCard::cardShape(qreal lineWidth) const
{
    const qreal inset = lineWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                         cornerRadius - inset);
    return shape;
}

void ModeGridCard::paintFrame(QPainter& painter, std::optional<QColor> accentBorder) const
{
    const QColor primary = Theme::primary(palette());
    painter.fillPath(cardShape(0), Theme::withOpacity(primary, m_hovered ? modeGridCardHoveredFillOpacity : modeGridCardFillOpacity));
    if (accentBorder) {
        painter.strokePath(cardShape(accentBorderWidth), QPen(*accentBorder, accentBorderWidth));
        return;
    }
    painter.strokePath(cardShape(modeGridCardBorderWidth),
                       QPen(Theme::withOpacity(primary, m_hovered ? hoveredBorderOpacity : modeGridCardBorderOpacity), modeGridCardBorderWidth));
}

void ModeGridCard::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    hoverChanged();
    update();
}

void ModeGridCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void ModeGridCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void ModeGridCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const int textWidth = std::max(0, width() - 2 * padding);
    const int nameTop = tileTop() + tileSide + tileTextSpacing;
    m_name->setGeometry(padding, nameTop, textWidth, m_name->sizeHint().height());
    m_summary->setGeometry(padding, nameTop + m_name->height() + modeGridCardTextSpacing, textWidth,
                           m_summary->sizeHint().height());
}

void ModeGridCard::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    else if (event->type() == QEvent::FontChange)
        updateGeometry();
}

void ModeGridCard::applyLook()
{
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, Theme::primary(palette()));
    m_name->setPalette(namePalette);
    QPalette summaryPalette = m_summary->palette();
    summaryPalette.setColor(QPalette::WindowText, Theme::tertiary(palette()));
    m_summary->setPalette(summaryPalette);
}

bool ModeGridCard::hitButton(const QPoint& position) const
{
    return cardShape(0).contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace vantu
