#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <limits>

namespace vantu {

// Places its items left to right at their preferred sizes and starts a new row whenever the next
// item would not fit in the width, like words in a paragraph. Items of a row are aligned at their
// tops; a row is as tall as its tallest item; `spacing` separates items in a row and the rows.
class FlowLayout : public QLayout {
    Q_OBJECT

public:
    // The outcome of the row-breaking pass: each item's top-left corner and the size of the whole.
    struct Arrangement {
        QList<QPointF> positions;
        QSizeF size;
    };

    // The row-breaking pass over item sizes in order, for an available width (infinity: no limit,
    // one row). An item breaks to a new row only when it is not the first of its row and its right
    // edge would lie strictly beyond the width; the first item of a row stays, however wide.
    static Arrangement arrange(const QList<QSizeF>& sizes, qreal width, qreal spacing);
    static constexpr qreal unlimitedWidth = std::numeric_limits<qreal>::infinity();

    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    int spacing() const override { return m_spacing; }
    void setSpacing(int spacing) override;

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
    QList<QSizeF> itemSizes() const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

} // namespace vantu
