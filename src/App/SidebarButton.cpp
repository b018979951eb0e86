#include "App/SidebarButton.h"

#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 7;
constexpr int iconWidth = 20;
constexpr int symbolSize = 14;
constexpr int spacing = 10;
constexpr qreal cornerRadius = 8;
} // namespace

SidebarButton::SidebarButton(SidebarTab tab, QWidget* parent) : QAbstractButton(parent), m_tab(tab)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    HoverCursor::pointingHandCursor(this);
}

void SidebarButton::setSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    update();
}

double SidebarButton::backgroundOpacity() const
{
    if (m_isSelected)
        return 0.08;
    return m_isHovered ? 0.06 : 0.0;
}

QFont SidebarButton::titleFont() const
{
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(m_isSelected ? QFont::Medium : QFont::Normal);
    return titleFont;
}

QSize SidebarButton::sizeHint() const
{
    QFont medium = font();
    medium.setPixelSize(14);
    medium.setWeight(QFont::Medium);
    const QFontMetrics metrics(medium);
    const int height = std::max(metrics.height(), iconWidth) + 2 * verticalPadding;
    return {2 * horizontalPadding + iconWidth + spacing + metrics.horizontalAdvance(m_tab.title()), height};
}

QSize SidebarButton::minimumSizeHint() const
{
    return {2 * horizontalPadding + iconWidth, sizeHint().height()};
}

void SidebarButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_isHovered = true;
    update();
}

void SidebarButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_isHovered = false;
    update();
}

void SidebarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = Theme::primary(palette());
    if (const double opacity = backgroundOpacity(); opacity > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, Theme::withOpacity(primary, opacity));
    }
    const QColor foreground = m_isSelected ? primary : Theme::secondary(palette());
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRect iconRect(content.left(), content.center().y() - iconWidth / 2 + 1, iconWidth, iconWidth);
    SymbolProvider::paint(painter, QRectF(iconRect).adjusted((iconWidth - symbolSize) / 2.0, (iconWidth - symbolSize) / 2.0,
                                                             -(iconWidth - symbolSize) / 2.0, -(iconWidth - symbolSize) / 2.0),
                          m_tab.symbolName(), foreground);
    painter.setFont(titleFont());
    painter.setPen(foreground);
    const QRect textRect = content.adjusted(iconWidth + spacing, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_tab.title(), Qt::ElideRight, textRect.width()));
}

} // namespace vantu
