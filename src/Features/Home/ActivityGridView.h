#pragma once

#include "Localization/DateTemplateFormatter.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vantu {

// A year of dictation as a heat map: one rounded square a day, Monday to Sunday from top to bottom,
// one column a week from the oldest (left) to the current week (right), coloured by the day's
// activity level; days after today are outlines. Abbreviated month names run along the top,
// Monday, Wednesday and Friday along the left, a total line lies below, and pointing at a day shows
// its date and characters in a small bubble. Everything is painted by this one widget.
//
// The grid knows nothing of records: it asks `levelForDate` (once per past day and today, when the
// grid is built) and `charsForDate` (for the bubble). It builds its cells each time it is shown and
// keeps them until the next show, whatever changes meanwhile; the total follows
// setTotalCharacters(). "Today" is the day of Foundation's clock. Labels and the bubble's pattern
// follow the widget's locale; the bubble writes its names in the process's default locale. The
// height follows the width (heightForWidth). GUI thread.
class ActivityGridView : public QWidget {
    Q_OBJECT
public:
    struct Parameters {
        std::function<int(const QDate&)> levelForDate;
        std::function<qint64(const QDate&)> charsForDate;
        qint64 totalCharacters = 0;
        int rows = 7;
        int totalColumns = 53;
        qreal spacing = 2;
        qreal labelFontSize = 10;
        qreal weekdayLabelWidth = 28;
        qreal monthBarHeight = 16;
    };

    static constexpr qreal cellCornerRadius = 2;
    static constexpr qreal sectionSpacing = 6;
    static constexpr int totalFontPixelSize = 12;
    static constexpr int tooltipFontPixelSize = 11;
    static constexpr qreal tooltipHorizontalPadding = 8;
    static constexpr qreal tooltipVerticalPadding = 4;
    static constexpr qreal tooltipCornerRadius = 6;
    // The bubble is placed as if it were this wide: centred on its cell, kept inside the width.
    static constexpr qreal tooltipPlacementWidth = 140;

    explicit ActivityGridView(Parameters parameters, QWidget* parent = nullptr);

    const Parameters& parameters() const { return m_parameters; }
    qint64 totalCharacters() const { return m_parameters.totalCharacters; }
    void setTotalCharacters(qint64 characters);

    // Fills the cells anew: the weeks ending with the current one, the level of each day up to
    // today, the days after today marked. Runs each time the widget is shown.
    void buildGrid();

    // The cells of the last build: the day, level and future flag of each, one list per column.
    const QList<QList<QDate>>& columns() const { return m_columns; }
    const QList<QList<int>>& levelGrid() const { return m_levelGrid; }
    const QList<QList<bool>>& futureGrid() const { return m_futureGrid; }
    int hoveredColumn() const { return m_hoveredColumn; }
    int hoveredRow() const { return m_hoveredRow; }

    // (column, text) of each month label and (row, text) of each weekday label.
    const QList<QPair<int, QString>>& monthLabels() const { return m_monthLabels; }
    const QList<QPair<int, QString>>& weekdayLabels() const { return m_weekdayLabels; }
    // The bubble's text for a day, and the total line ("" when the total is below 1).
    QString tooltipText(const QDate& day) const;
    QString totalText() const;
    bool showsTotal() const { return m_parameters.totalCharacters >= 1; }
    // The fills of the levels 0 to 4 in the current palette.
    QList<QColor> levelColors() const;
    QColor futureOutlineColor() const;
    QColor labelColor() const;

    // Geometry for the current width: the side of a cell, the distance between neighbouring cells,
    // the square of one cell, the drawing surface (without the total line), and the bubble of the
    // hovered day (none while no day is hovered).
    qreal cellSize() const;
    qreal cellStep() const { return cellSize() + m_parameters.spacing; }
    QRectF cellRect(int column, int row) const;
    QRectF surfaceRect() const;
    std::optional<QRectF> tooltipRect() const;

    // The pointer at `point` in this widget, or gone (none).
    void handleHover(std::optional<QPointF> point);

    qreal surfaceHeight(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor baseColor() const;
    QFont labelFont() const;
    QFont totalFont() const;
    QFont tooltipFont() const;
    void updateLabels();
    void setHovered(int column, int row);

    Parameters m_parameters;
    QList<QList<QDate>> m_columns;
    QList<QList<int>> m_levelGrid;
    QList<QList<bool>> m_futureGrid;
    int m_hoveredColumn = -1;
    int m_hoveredRow = -1;
    QList<QPair<int, QString>> m_monthLabels;
    QList<QPair<int, QString>> m_weekdayLabels;
    // The bubble's dates: made at first use, dropped when the locale changes.
    mutable std::optional<DateTemplateFormatter> m_tooltipDates;
};

} // namespace vantu
