#include "Features/Home/ActivityGridView.h"

#include "Foundation/Clock.h"
#include "Localization/Color.h"
#include "Localization/Localized.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace vantu {

namespace {

// The size a cell would have if the grid were laid out at its natural size; sets the aspect ratio.
constexpr qreal nominalCellSize = 8;
// Room between the weekday labels and the first column.
constexpr qreal weekdayLabelGap = 4;
// How far above its cell the bubble of a day below the first row starts.
constexpr qreal tooltipRise = 28;
// How far below its cell the bubble of a day of the first row starts.
constexpr qreal tooltipDrop = 4;

QDate today()
{
    return Clock::shared().now().date();
}

// A Monday whose week the locale's calendar and ours agree on: the first day of 2024.
const QDate referenceMonday(2024, 1, 1);

} // namespace

ActivityGridView::ActivityGridView(Parameters parameters, QWidget* parent)
    : QWidget(parent),
      m_parameters(std::move(parameters))
{
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    updateLabels();
}

void ActivityGridView::setTotalCharacters(qint64 characters)
{
    if (characters == m_parameters.totalCharacters)
        return;
    const bool presenceChanged = (characters >= 1) != showsTotal();
    m_parameters.totalCharacters = characters;
    if (presenceChanged)
        updateGeometry();
    update();
}

void ActivityGridView::buildGrid()
{
    const QDate day = today();
    // Qt counts Monday as 1, so the days since Monday are dayOfWeek − 1 (6 for a Sunday).
    const QDate currentMonday = day.addDays(1 - day.dayOfWeek());
    if (!currentMonday.isValid())
        return;
    QList<QList<QDate>> columns;
    QList<QList<int>> levels;
    QList<QList<bool>> future;
    const int columnCount = qMax(0, m_parameters.totalColumns);
    const int rowCount = qMax(0, m_parameters.rows);
    columns.reserve(columnCount);
    levels.reserve(columnCount);
    future.reserve(columnCount);
    for (int column = 0; column < columnCount; ++column) {
        const QDate monday = currentMonday.addDays(qint64(column + 1 - columnCount) * 7);
        if (!monday.isValid())
            continue;
        QList<QDate> dates;
        QList<int> columnLevels;
        QList<bool> columnFuture;
        for (int row = 0; row < rowCount; ++row) {
            const QDate date = monday.addDays(row);
            if (!date.isValid())
                continue;
            const bool isFuture = date > day;
            dates.append(date);
            columnFuture.append(isFuture);
            columnLevels.append(isFuture || !m_parameters.levelForDate ? 0 : m_parameters.levelForDate(date));
        }
        columns.append(dates);
        levels.append(columnLevels);
        future.append(columnFuture);
    }
    m_columns = std::move(columns);
    m_levelGrid = std::move(levels);
    m_futureGrid = std::move(future);
    if (m_hoveredColumn >= m_columns.size()
        || (m_hoveredColumn >= 0 && m_hoveredRow >= m_columns.at(m_hoveredColumn).size()))
        setHovered(-1, -1);
    updateLabels();
    update();
}

void ActivityGridView::updateLabels()
{
    m_tooltipDates.reset();
    const QLocale labels = locale();

    m_weekdayLabels.clear();
    const DateTemplateFormatter weekdays(QStringLiteral("EEE"), labels);
    for (const int row : {0, 2, 4})
        m_weekdayLabels.append({row, weekdays.string(referenceMonday.addDays(row))});

    m_monthLabels.clear();
    if (m_columns.isEmpty())
        return;
    const DateTemplateFormatter months(QStringLiteral("MMM"), labels);
    const QDate day = today();
    int lastMonth = 0;
    for (int column = 0; column < m_columns.size(); ++column) {
        // The first day of the column that has begun.
        const QList<QDate>& dates = m_columns.at(column);
        const auto begun = std::find_if(dates.cbegin(), dates.cend(), [&](const QDate& date) { return date <= day; });
        if (begun == dates.cend())
            continue;
        if (begun->month() != lastMonth) {
            m_monthLabels.append({column, months.string(*begun)});
            lastMonth = begun->month();
        }
    }
}

QString ActivityGridView::tooltipText(const QDate& day) const
{
    if (!m_tooltipDates)
        m_tooltipDates.emplace(QStringLiteral("MMMd"), locale(), QLocale());
    const QString date = m_tooltipDates->string(day);
    if (day > today())
        return date;
    const qint64 characters = m_parameters.charsForDate ? m_parameters.charsForDate(day) : 0;
    if (characters != 0)
        return date + QStringLiteral("：") + QString::number(characters) + QLatin1Char(' ') + localized("字");
    return date + QStringLiteral("：") + localized("無使用");
}

QString ActivityGridView::totalText() const
{
    if (!showsTotal())
        return {};
    QString number = QLocale().toString(m_parameters.totalCharacters);
    if (number.isEmpty())
        number = QString::number(m_parameters.totalCharacters);
    return localized("過去一年共 %1 字").arg(number);
}

QColor ActivityGridView::baseColor() const
{
    return Theme::isDark(palette()) ? QColor(Qt::white) : QColor(Qt::black);
}

QList<QColor> ActivityGridView::levelColors() const
{
    const QColor accent = Color::brandAccent();
    return {Theme::withOpacity(baseColor(), 0.07), Theme::withOpacity(accent, 0.15), Theme::withOpacity(accent, 0.35),
            Theme::withOpacity(accent, 0.65), accent};
}

QColor ActivityGridView::futureOutlineColor() const
{
    return Theme::withOpacity(baseColor(), 0.05);
}

QColor ActivityGridView::labelColor() const
{
    return Theme::withOpacity(baseColor(), 0.3);
}

QFont ActivityGridView::labelFont() const
{
    QFont label = font();
    label.setPixelSize(qMax(1, qRound(m_parameters.labelFontSize)));
    return label;
}

QFont ActivityGridView::totalFont() const
{
    QFont total = font();
    total.setPixelSize(totalFontPixelSize);
    return total;
}

QFont ActivityGridView::tooltipFont() const
{
    QFont tooltip = font();
    tooltip.setPixelSize(tooltipFontPixelSize);
    return tooltip;
}

qreal ActivityGridView::cellSize() const
{
    if (m_parameters.totalColumns <= 0)
        return 0;
    return (width() - m_parameters.weekdayLabelWidth - m_parameters.spacing * (m_parameters.totalColumns - 1))
        / m_parameters.totalColumns;
}

QRectF ActivityGridView::cellRect(int column, int row) const
{
    const qreal size = cellSize();
    const qreal step = size + m_parameters.spacing;
    return QRectF(m_parameters.weekdayLabelWidth + step * column, m_parameters.monthBarHeight + step * row, size, size);
}

qreal ActivityGridView::surfaceHeight(int width) const
{
    // Fitted to the aspect ratio of the grid with cells of the nominal size.
    const qreal gridWidth = m_parameters.weekdayLabelWidth
        + (m_parameters.spacing + nominalCellSize) * qMax(0, m_parameters.totalColumns);
    const qreal gridHeight = m_parameters.monthBarHeight
        + (m_parameters.spacing + nominalCellSize) * qMax(0, m_parameters.rows);
    if (!(gridWidth > 0) || width <= 0)
        return 0;
    return width * gridHeight / gridWidth;
}

QRectF ActivityGridView::surfaceRect() const
{
    return QRectF(0, 0, width(), surfaceHeight(width()));
}

int ActivityGridView::heightForWidth(int width) const
{
    qreal height = surfaceHeight(width);
    if (showsTotal())
        height += sectionSpacing + QFontMetricsF(totalFont()).height();
    return int(std::ceil(height));
}

QSize ActivityGridView::sizeHint() const
{
    const qreal natural = m_parameters.weekdayLabelWidth
        + (m_parameters.spacing + nominalCellSize) * qMax(0, m_parameters.totalColumns);
    const int hintWidth = qMax(1, int(std::ceil(natural)));
    return QSize(hintWidth, heightForWidth(hintWidth));
}

QSize ActivityGridView::minimumSizeHint() const
{
    return QSize(0, 0);
}

std::optional<QRectF> ActivityGridView::tooltipRect() const
{
    if (m_hoveredColumn < 0 || m_hoveredRow < 0 || m_hoveredColumn >= m_columns.size()
        || m_hoveredRow >= m_columns.at(m_hoveredColumn).size())
        return std::nullopt;
    const QString text = tooltipText(m_columns.at(m_hoveredColumn).at(m_hoveredRow));
    const QFontMetricsF metrics(tooltipFont());
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * tooltipHorizontalPadding,
                      metrics.height() + 2 * tooltipVerticalPadding);
    const QRectF cell = cellRect(m_hoveredColumn, m_hoveredRow);
    qreal x = cell.center().x() - tooltipPlacementWidth / 2;
    x = qMax(qMin(x, width() - tooltipPlacementWidth), 0.0);
    const qreal y = m_hoveredRow == 0 ? cell.bottom() + tooltipDrop : cell.top() - tooltipRise;
    return QRectF(QPointF(x, y), size);
}

void ActivityGridView::handleHover(std::optional<QPointF> point)
{
    if (!point || !surfaceRect().contains(*point)) {
        setHovered(-1, -1);
        return;
    }
    const qreal step = cellStep();
    if (!(step > 0))
        return;
    const qreal fx = point->x() - m_parameters.weekdayLabelWidth;
    const qreal fy = point->y() - m_parameters.monthBarHeight;
    // Truncated toward zero: the gap right of and below a cell belongs to it; past the last column
    // or row counts as the last.
    const int column = qMin(int(fx / step), m_parameters.totalColumns - 1);
    const int row = qMin(int(fy / step), m_parameters.rows - 1);
    if (fx >= 0 && fy >= 0 && column >= 0 && column < m_columns.size() && row >= 0
        && row < m_columns.at(column).size()) {
        setHovered(column, row);
        return;
    }
    setHovered(-1, -1);
}

void ActivityGridView::setHovered(int column, int row)
{
    if (column == m_hoveredColumn && row == m_hoveredRow)
        return;
    m_hoveredColumn = column;
    m_hoveredRow = row;
    update();
}

void ActivityGridView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal size = cellSize();
    const qreal step = size + m_parameters.spacing;

    // Month and weekday labels, each centred vertically on its line.
    painter.setFont(labelFont());
    painter.setPen(labelColor());
    const QFontMetricsF labels(labelFont());
    const qreal labelDrop = (labels.ascent() - labels.descent()) / 2;
    for (const auto& [column, text] : std::as_const(m_monthLabels)) {
        painter.drawText(QPointF(m_parameters.weekdayLabelWidth + step * column, m_parameters.labelFontSize / 2 + labelDrop),
                         text);
    }
    for (const auto& [row, text] : std::as_const(m_weekdayLabels)) {
        const qreal centre = m_parameters.monthBarHeight + step * row + size / 2;
        painter.drawText(QPointF(m_parameters.weekdayLabelWidth - weekdayLabelGap - labels.horizontalAdvance(text),
                                 centre + labelDrop),
                         text);
    }

    // The cells.
    if (size > 0) {
        const QList<QColor> fills = levelColors();
        const QPen outline(futureOutlineColor(), 1);
        for (int column = 0; column < m_columns.size(); ++column) {
            for (int row = 0; row < m_columns.at(column).size(); ++row) {
                QPainterPath cell;
                cell.addRoundedRect(cellRect(column, row), cellCornerRadius, cellCornerRadius);
                if (m_futureGrid.at(column).at(row)) {
                    painter.strokePath(cell, outline);
                } else {
                    const int level = std::clamp(m_levelGrid.at(column).at(row), 0, int(fills.size()) - 1);
                    painter.fillPath(cell, fills.at(level));
                }
            }
        }
    }

    // The total line, centred below the surface.
    if (showsTotal()) {
        const QFontMetricsF total(totalFont());
        painter.setFont(totalFont());
        painter.setPen(Theme::tertiary(palette()));
        const QRectF line(0, surfaceHeight(width()) + sectionSpacing, width(), total.height());
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, totalText());
    }

    // The bubble of the hovered day, over everything.
    if (const std::optional<QRectF> bubble = tooltipRect()) {
        QPainterPath background;
        background.addRoundedRect(*bubble, tooltipCornerRadius, tooltipCornerRadius);
        painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.85f));
        painter.setFont(tooltipFont());
        painter.setPen(Qt::white);
        const QFontMetricsF metrics(tooltipFont());
        painter.drawText(QPointF(bubble->left() + tooltipHorizontalPadding,
                                 bubble->top() + tooltipVerticalPadding + metrics.ascent()),
                         tooltipText(m_columns.at(m_hoveredColumn).at(m_hoveredRow)));
    }
}

void ActivityGridView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        buildGrid();
}

void ActivityGridView::mouseMoveEvent(QMouseEvent* event)
{
    handleHover(event->position());
    QWidget::mouseMoveEvent(event);
}

void ActivityGridView::leaveEvent(QEvent* event)
{
    handleHover(std::nullopt);
    QWidget::leaveEvent(event);
}

void ActivityGridView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        updateLabels();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
}

} // namespace vantu
