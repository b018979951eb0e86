#include "Features/Modes/AppPickerRow.h"

#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace vantu {

namespace {

constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 8;
constexpr int iconSide = 36;
constexpr int spacing = 12;
constexpr int textSpacing = 1;
constexpr int nameSize = 13;
constexpr int bundleIDSize = 10;
constexpr int plusSize = 14;
constexpr int hoverInset = 4;
constexpr qreal hoverRadius = 6;
constexpr double hoverOpacity = 0.06;

QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

QSize AppPickerRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

void AppPickerRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QPalette& colors = option.palette;
    const QRect row = option.rect;
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    if (hovered) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(row).adjusted(hoverInset, 0, -hoverInset, 0), hoverRadius, hoverRadius);
        painter->fillPath(fill, Theme::withOpacity(Theme::primary(colors), hoverOpacity));
    }

    const QRect content = row.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QRect iconRect(content.left(), content.top(), iconSide, iconSide);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
        icon.paint(painter, iconRect);

    // The plus keeps its place when hidden, so the text never moves under the pointer.
    const QRect plusRect(content.right() - plusSize + 1, row.top() + (row.height() - plusSize) / 2, plusSize, plusSize);
    if (hovered)
        SymbolProvider::paint(*painter, plusRect, QStringLiteral("plus.circle"), Theme::secondary(colors));

    const QFont nameFont = sizedFont(option.font, nameSize, QFont::Medium);
    const QFont bundleIDFont = sizedFont(option.font, bundleIDSize, QFont::Normal);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics bundleIDMetrics(bundleIDFont);
    const int textLeft = iconRect.right() + 1 + spacing;
    const int textWidth = std::max(0, plusRect.left() - spacing - textLeft);
    const int textHeight = nameMetrics.height() + textSpacing + bundleIDMetrics.height();
    const int nameTop = row.top() + (row.height() - textHeight) / 2;

    painter->setFont(nameFont);
    painter->setPen(Theme::primary(colors));
    painter->drawText(QRect(textLeft, nameTop, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(bundleIDFont);
    painter->setPen(Theme::tertiary(colors));
    painter->drawText(QRect(textLeft, nameTop + nameMetrics.height() + textSpacing, textWidth, bundleIDMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      bundleIDMetrics.elidedText(index.data(bundleIDRole).toString(), Qt::ElideRight, textWidth));
    painter->restore();
}

} // namespace vantu
