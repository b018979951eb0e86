#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QRect>

class QParallelAnimationGroup;

namespace vantu {

// The grid of the modes screen: as many columns of at least `minimumColumnWidth` as fit the width
// with `spacing` between them, each at most `maximumColumnWidth` wide, filled left to right and
// row by row. A cell is as wide as its column (an item whose maximum width is smaller is centred
// in it); a row is as tall as its tallest item, and `spacing` separates the rows. Every item is
// placed, so the lists it holds must stay short.
//
// The next placement can be animated (animateNextPlacement): items then glide from where they are
// to their new cells.
class AdaptiveGridLayout : public QLayout {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 140;
    static constexpr int maximumColumnWidth = 180;
    static constexpr int gridSpacing = 12;
    static constexpr int moveDurationMs = 200;

    struct Columns {
        int count = 1;
        int width = 0;
    };
    // The columns for an available width: at least one, even when the width is below the minimum.
    static Columns columnsFor(int width);

    explicit AdaptiveGridLayout(QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    // Replaces the items by these widgets, in this order; widgets that leave are hidden, not deleted.
    void setWidgets(const QList<QWidget*>& widgets);
    QList<QWidget*> widgets() const;

    // The next placement moves the items over 0.2 s with ease-in-out timing instead of at once.
    void animateNextPlacement();
    bool isAnimating() const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Each item's cell for the layout rectangle, and the height they take.
    QList<QRect> arrange(const QRect& area, int* height = nullptr) const;

    QList<QLayoutItem*> m_items;
    bool m_animateNext = false;
    QPointer<QParallelAnimationGroup> m_animation;
    // Where the running move takes the items.
    QList<QRect> m_animatedCells;
};

} // namespace vantu
