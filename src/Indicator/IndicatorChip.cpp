#include "Indicator/IndicatorChip.h"

#include "Indicator/IndicatorEasing.h"
#include "Widgets/SymbolProvider.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vantu {

namespace {

constexpr int itemSpacing = 4;
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 3;

// A symbol set in a font of `pixelSize` is about 1.1 times as tall as the size.
int glyphSide(int pixelSize)
{
    return static_cast<int>(std::lround(pixelSize * 1.1));
}

} // namespace

IndicatorChip::IndicatorChip(QWidget* parent)
    : QWidget(parent)
    , m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setEasingCurve(IndicatorEasing::easeOut());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
}

IndicatorChip::~IndicatorChip() = default;

void IndicatorChip::setChipVisible(bool visible, bool animated)
{
    // The same value again leaves a running fade alone.
    if (animated && visible == m_visible)
        return;
    const double target = visible ? 1.0 : 0.0;
    if (visible != m_visible)
        setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    if (!visible && m_visible)
        resetHover();
    m_visible = visible;
    m_fade->stop();
    if (!animated || m_opacity == target) {
        m_opacity = target;
        update();
        return;
    }
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(target);
    m_fade->start();
}

bool IndicatorChip::isFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

void IndicatorChip::setItems(QList<Item> items)
{
    m_items = std::move(items);
    resize(sizeHint());
    updateGeometry();
    update();
}

QFont IndicatorChip::itemFont(const Item& item) const
{
    QFont result = font();
    result.setPixelSize(item.pixelSize);
    result.setWeight(item.weight);
    return result;
}

QSizeF IndicatorChip::itemSize(const Item& item) const
{
    if (item.kind == Item::Kind::glyph) {
        const int side = item.frame > 0 ? item.frame : glyphSide(item.pixelSize);
        return QSizeF(side, side);
    }
    const QFontMetricsF metrics(itemFont(item));
    return QSizeF(std::ceil(metrics.horizontalAdvance(item.content)), std::ceil(metrics.height()));
}

int IndicatorChip::contentHeight() const
{
    double height = 0;
    for (const Item& item : m_items)
        height = std::max(height, itemSize(item).height());
    return static_cast<int>(std::ceil(height));
}

QSize IndicatorChip::sizeHint() const
{
    double width = 0;
    for (const Item& item : m_items)
        width += itemSize(item).width();
    if (!m_items.isEmpty())
        width += itemSpacing * static_cast<double>(m_items.size() - 1);
    return QSize(static_cast<int>(std::ceil(width)) + 2 * horizontalPadding, contentHeight() + 2 * verticalPadding);
}

QRectF IndicatorChip::itemRect(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    const double rowHeight = contentHeight();
    double x = horizontalPadding;
    for (int position = 0; position < index; ++position)
        x += itemSize(m_items.at(position)).width() + itemSpacing;
    const QSizeF size = itemSize(m_items.at(index));
    return QRectF(x, verticalPadding + (rowHeight - size.height()) / 2, size.width(), size.height());
}

QColor IndicatorChip::fillColor() const
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.75f);
}

void IndicatorChip::paintEvent(QPaintEvent*)
{
    if (m_opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF bounds = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, fillColor());

    const QColor rowColor = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.7f);
    for (int index = 0; index < m_items.size(); ++index) {
        const Item& item = m_items.at(index);
        const QColor color = item.color.isValid() ? item.color : rowColor;
        const QRectF area = itemRect(index);
        if (item.kind == Item::Kind::glyph) {
            const double side = glyphSide(item.pixelSize);
            const QRectF glyph(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
            SymbolProvider::paint(painter, glyph, item.content, color);
        } else {
            painter.setFont(itemFont(item));
            painter.setPen(color);
            painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, item.content);
        }
    }
}

} // namespace vantu
