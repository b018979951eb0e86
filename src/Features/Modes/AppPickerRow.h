#pragma once

#include <QStyledItemDelegate>

namespace vantu {

// Paints one row of the application picker's list: the application's icon at 36 × 36, its name
// above its identifier, and, while the pointer is over the row, a light rounded fill and a plus
// symbol at the end. The row reads the name (display role), the identifier (bundleIDRole) and the
// icon (decoration role) from its model. Names are drawn as plain text, cut at the end when long.
class AppPickerRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int bundleIDRole = Qt::UserRole + 1;
    static constexpr int rowHeight = 8 + 36 + 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace vantu
