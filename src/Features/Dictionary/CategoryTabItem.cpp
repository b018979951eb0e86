#include "Features/Dictionary/CategoryTabItem.h"

#include "Features/Dictionary/DropTargetFeedback.h"
#include "Localization/Color.h"
#include "Widgets/HoverCursor.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

void updateHoverCursor(bool hovering, const QCursor& cursor)
{
    if (hovering)
        QGuiApplication::setOverrideCursor(cursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

CategoryTabItem::CategoryTabItem(const QString& icon, const QString& label, int count, bool isSelected,
                                 std::function<void()> onTap, std::function<void(const QStringList&)> onDrop,
                                 QWidget* parent)
    : QAbstractButton(parent),
      m_icon(icon),
      m_label(label),
      m_count(count),
      m_isSelected(isSelected),
      m_onTap(std::move(onTap)),
      m_drop(new DropTargetFeedback(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    HoverCursor::pointingHandCursor(this);
    setAcceptDrops(bool(onDrop));
    m_drop->setOnDrop(std::move(onDrop));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

CategoryTabItem::~CategoryTabItem() = default;

QString CategoryTabItem::countText() const
{
    return locale().toString(m_count);
}

bool CategoryTabItem::isTargeted() const
{
    return m_drop->isTargeted();
}

double CategoryTabItem::highlightAmount() const
{
    return m_drop->targetedAmount();
}

double CategoryTabItem::flashOpacity() const
{
    return m_drop->flashOpacity();
}

bool CategoryTabItem::isFlashing() const
{
    return m_drop->isFlashing();
}

QColor CategoryTabItem::backgroundFill() const
{
    if (m_drop->isTargeted())
        return Theme::withOpacity(Color::brandAccent(), DropTargetFeedback::targetedFillOpacity);
    if (m_isSelected)
        return Theme::withOpacity(Theme::primary(palette()), 0.08);
    return Qt::transparent;
}

QFont CategoryTabItem::labelFont() const
{
    return Theme::font(font(), labelPixelSize, m_isSelected ? QFont::Medium : QFont::Normal);
}

QFont CategoryTabItem::countFont() const
{
    return Theme::font(font(), countPixelSize);
}

QSize CategoryTabItem::sizeHint() const
{
    const QFontMetrics label(labelFont());
    const QFontMetrics count(countFont());
    const int height = std::max({label.height(), count.height(), symbolSize}) + 2 * verticalPadding;
    const int width = 2 * horizontalPadding + iconFrameWidth + spacing + label.horizontalAdvance(m_label) + spacing
        + count.horizontalAdvance(countText());
    return {width, height};
}

QSize CategoryTabItem::minimumSizeHint() const
{
    const QFontMetrics count(countFont());
    return {2 * horizontalPadding + iconFrameWidth + 2 * spacing + count.horizontalAdvance(countText()),
            sizeHint().height()};
}

QRect CategoryTabItem::labelRect() const
{
    const QRect content = rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const int countWidth = QFontMetrics(countFont()).horizontalAdvance(countText());
    return content.adjusted(iconFrameWidth + spacing, 0, -(countWidth + spacing), 0);
}

QString CategoryTabItem::shownLabel() const
{
    return QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, std::max(0, labelRect().width()));
}

void CategoryTabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
    const QColor resting = m_isSelected ? Theme::withOpacity(Theme::primary(palette()), 0.08) : QColor(Qt::transparent);
    m_drop->paint(painter, shape, resting);

    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRectF symbol(content.left() + (iconFrameWidth - symbolSize) / 2.0, content.center().y() - symbolSize / 2.0 + 0.5,
                        symbolSize, symbolSize);
    SymbolProvider::paint(painter, symbol, m_icon,
                          m_isSelected ? Theme::primary(palette()) : Theme::secondary(palette()));

    painter.setFont(labelFont());
    painter.setPen(Theme::primary(palette()));
    const QRect label = labelRect();
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownLabel());

    painter.setFont(countFont());
    painter.setPen(Theme::tertiary(palette()));
    painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, countText());
}

void CategoryTabItem::dragEnterEvent(QDragEnterEvent* event)
{
    m_drop->dragEnter(event);
}

void CategoryTabItem::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_drop->dragLeave(event);
}

void CategoryTabItem::dropEvent(QDropEvent* event)
{
    m_drop->drop(event);
}

} // namespace vantu
