#include "Features/Modes/BindingChip.h"

#include "Features/Modes/BindingChipRemoveButton.h"
#include "Widgets/ElidedLabel.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr int labelSize = 13;
constexpr int symbolSize = 12;
constexpr qreal cornerRadius = 8;
constexpr double fillOpacity = 0.04;
constexpr double hoveredFillOpacity = 0.08;
constexpr double borderOpacity = 0.06;
constexpr qreal borderWidth = 0.5;

} // namespace

BindingChip::BindingChip(const QIcon& icon, const QString& systemIcon, const QString& label,
                         std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_systemIcon(systemIcon)
    , m_onRemove(std::move(onRemove))
    , m_label(new ElidedLabel(this))
{
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    row->setSpacing(spacing);
    if (!m_icon.isNull() || !m_systemIcon.isEmpty()) {
        // An empty child that keeps the slot's place in the row; the chip paints into it.
        m_iconSlot = new QWidget(this);
        m_iconSlot->setFixedSize(iconSide, iconSide);
        m_iconSlot->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(m_iconSlot, 0, Qt::AlignVCenter);
    }
    QFont labelFont = m_label->font();
    labelFont.setPixelSize(labelSize);
    m_label->setFont(labelFont);
    m_label->setFullText(label);
    // The label may give up room down to its ellipsis; the chip asks for its whole text.
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    if (m_onRemove) {
        m_removeButton = new BindingChipRemoveButton(this);
        connect(m_removeButton, &QAbstractButton::clicked, this, [this] {
            if (m_onRemove)
                m_onRemove();
        });
        row->addWidget(m_removeButton, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

BindingChip::~BindingChip() = default;

QRect BindingChip::iconRect() const
{
    return m_iconSlot != nullptr ? m_iconSlot->geometry() : QRect();
}

void BindingChip::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void BindingChip::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void BindingChip::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    if (m_removeButton != nullptr)
        m_removeButton->setChipHovered(hovered);
    update();
}

void BindingChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor primary = Theme::primary(palette());

    // The border lies inside the edge: the shape inset by half the line width.
    const qreal inset = borderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                         cornerRadius - inset);
    painter.fillPath(shape, Theme::withOpacity(primary, m_hovered ? hoveredFillOpacity : fillOpacity));
    painter.strokePath(shape, QPen(Theme::withOpacity(primary, borderOpacity), borderWidth));

    const QRect slot = iconRect();
    if (slot.isEmpty())
        return;
    if (!m_icon.isNull()) {
        // Stretched to the whole slot, whatever sizes the icon comes in.
        const QPixmap pixmap = m_icon.pixmap(slot.size(), devicePixelRatioF());
        painter.drawPixmap(QRectF(slot), pixmap, QRectF(pixmap.rect()));
    } else {
        const QRectF symbol(slot.center().x() + 1 - symbolSize / 2.0, slot.center().y() + 1 - symbolSize / 2.0,
                            symbolSize, symbolSize);
        SymbolProvider::paint(painter, symbol, m_systemIcon, Theme::secondary(palette()));
    }
}

} // namespace vantu
