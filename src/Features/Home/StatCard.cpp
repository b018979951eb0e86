#include "Features/Home/StatCard.h"

#include "Localization/Localized.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantu {

namespace {

// Space between the runs of the value row, after the symbol, and on both sides of a unit.
constexpr qreal runSpacing = 1;
constexpr qreal symbolTrailingPadding = 4;
constexpr qreal unitPadding = 1;

} // namespace

StatCard::StatCard(QString title, QString icon, QList<StatSegment> segments, QWidget* parent)
    : QWidget(parent),
      m_title(std::move(title)),
      m_icon(std::move(icon)),
      m_segments(std::move(segments))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatCard::setSegments(const QList<StatSegment>& segments)
{
    if (segments == m_segments)
        return;
    m_segments = segments;
    updateGeometry();
    update();
}

QString StatCard::caption() const
{
    return localized(m_title);
}

QString StatCard::valueText() const
{
    QString text;
    for (const StatSegment& segment : m_segments)
        text += segment.text;
    return text;
}

QFont StatCard::numberFont() const
{
    return Theme::font(font(), numberPixelSize, QFont::Bold);
}

QFont StatCard::unitFont() const
{
    return Theme::font(font(), unitPixelSize);
}

QFont StatCard::captionFont() const
{
    return Theme::font(font(), captionPixelSize);
}

qreal StatCard::valueBaseline() const
{
    return qMax(QFontMetricsF(numberFont()).ascent(), QFontMetricsF(unitFont()).ascent());
}

qreal StatCard::valueRowHeight() const
{
    return valueBaseline() + qMax(QFontMetricsF(numberFont()).descent(), QFontMetricsF(unitFont()).descent());
}

QSize StatCard::sizeHint() const
{
    const QFontMetricsF numbers(numberFont());
    const QFontMetricsF units(unitFont());
    qreal width = symbolPixelSize + symbolTrailingPadding;
    for (const StatSegment& segment : m_segments) {
        width += runSpacing;
        width += segment.isUnit ? units.horizontalAdvance(segment.text) + 2 * unitPadding
                                : numbers.horizontalAdvance(segment.text);
    }
    width = qMax(width, QFontMetricsF(captionFont()).horizontalAdvance(caption()));
    const qreal height = valueRowHeight() + spacing + QFontMetricsF(captionFont()).height();
    return QSize(int(std::ceil(width)) + 2 * padding, int(std::ceil(height)) + 2 * padding);
}

QSize StatCard::minimumSizeHint() const
{
    return QSize(2 * padding, sizeHint().height());
}

void StatCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();

    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(card, colors.color(QPalette::Base));
    painter.setPen(QPen(Theme::withOpacity(Theme::quaternary(colors), 0.5), 1));
    painter.drawPath(card);

    // The value row: every run on one baseline.
    const qreal baseline = padding + valueBaseline();
    const QFontMetricsF units(unitFont());
    qreal x = padding;
    // The symbol stands where the unit text's capitals stand, centred on them.
    const qreal symbolCentre = baseline - units.capHeight() / 2;
    SymbolProvider::paint(painter, QRectF(x, symbolCentre - symbolPixelSize / 2.0, symbolPixelSize, symbolPixelSize),
                          m_icon, Theme::secondary(colors));
    x += symbolPixelSize + symbolTrailingPadding;
    for (const StatSegment& segment : m_segments) {
        x += runSpacing;
        if (segment.isUnit) {
            painter.setFont(unitFont());
            painter.setPen(Theme::secondary(colors));
            x += unitPadding;
            painter.drawText(QPointF(x, baseline), segment.text);
            x += units.horizontalAdvance(segment.text) + unitPadding;
        } else {
            painter.setFont(numberFont());
            painter.setPen(Theme::primary(colors));
            painter.drawText(QPointF(x, baseline), segment.text);
            x += QFontMetricsF(numberFont()).horizontalAdvance(segment.text);
        }
    }

    // The caption.
    const QFontMetricsF captions(captionFont());
    painter.setFont(captionFont());
    painter.setPen(Theme::tertiary(colors));
    const qreal captionTop = padding + valueRowHeight() + spacing;
    painter.drawText(QPointF(padding, captionTop + captions.ascent()),
                     captions.elidedText(caption(), Qt::ElideRight, width() - 2 * padding));
}

} // namespace vantu
