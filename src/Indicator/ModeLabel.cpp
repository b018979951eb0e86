#include "Indicator/ModeLabel.h"

#include "Localization/Localized.h"
#include "Widgets/HoverCursor.h"

#include <QMouseEvent>

namespace vantu {

ModeLabel::ModeLabel(QString name, bool isManualOverride, std::function<void()> onTap, bool visible,
                     QWidget* parent)
    : IndicatorChip(parent)
    , m_name(std::move(name))
    , m_isManualOverride(isManualOverride)
    , m_onTap(std::move(onTap))
{
    HoverCursor::pointingHandCursor(this);
    setChipVisible(visible, false);
    retranslate();
}

void ModeLabel::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    rebuild();
}

void ModeLabel::setIsManualOverride(bool manual)
{
    if (manual == m_isManualOverride)
        return;
    m_isManualOverride = manual;
    rebuild();
}

void ModeLabel::retranslate()
{
    m_manualText = localized("· 手動");
    rebuild();
}

QStringList ModeLabel::texts() const
{
    QStringList result{m_name};
    if (m_isManualOverride)
        result.append(m_manualText);
    return result;
}

void ModeLabel::rebuild()
{
    const QColor muted = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.5f);
    QList<Item> items;
    items.append({Item::Kind::glyph, QStringLiteral("rectangle.stack"), 9, QFont::Normal, {}, 0});
    items.append({Item::Kind::text, m_name, 11, QFont::Medium, {}, 0});
    if (m_isManualOverride)
        items.append({Item::Kind::text, m_manualText, 10, QFont::Normal, muted, 0});
    items.append({Item::Kind::glyph, QStringLiteral("chevron.down"), 8, QFont::DemiBold, muted, 0});
    setItems(std::move(items));
}

QColor ModeLabel::fillColor() const
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, m_hovered ? 0.85f : 0.75f);
}

void ModeLabel::resetHover()
{
    m_hovered = false;
    m_pressed = false;
}

void ModeLabel::enterEvent(QEnterEvent* event)
{
    IndicatorChip::enterEvent(event);
    m_hovered = true;
    update();
}

void ModeLabel::leaveEvent(QEvent* event)
{
    IndicatorChip::leaveEvent(event);
    m_hovered = false;
    update();
}

void ModeLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ModeLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped && m_onTap)
        m_onTap();
}

void ModeLabel::hideEvent(QHideEvent* event)
{
    IndicatorChip::hideEvent(event);
    resetHover();
}

} // namespace vantu
