#pragma once

#include "Features/Dictionary/DictionarySortOrder.h"

#include <QToolButton>

class QActionGroup;

namespace vantu {

// The dictionary's sort menu: a borderless button labelled with an arrow ("arrow.down" for the
// newest-first and Z-to-A orders, "arrow.up" otherwise) and the current order's name, secondary on
// a light tint for the default A-to-Z order and in the accent colour for any other; its menu holds
// the four orders, the current one checked. Choosing an order goes out through orderChosen (not
// for the one already chosen); setOrder shows an order. GUI thread.
class DictionarySortMenu : public QToolButton {
    Q_OBJECT
public:
    static constexpr int symbolSize = 11;
    static constexpr int textPixelSize = 12;
    static constexpr int spacing = 4;
    static constexpr int horizontalPadding = 8;
    static constexpr int verticalPadding = 5;
    static constexpr qreal cornerRadius = 6;

    explicit DictionarySortMenu(QWidget* parent = nullptr);
    ~DictionarySortMenu() override;

    DictionarySortOrder order() const { return m_order; }
    void setOrder(DictionarySortOrder order);

    QString symbolName() const;
    QString labelText() const;
    // The label's colour and the tint behind it.
    QColor foreground() const;
    QColor background() const;

    void retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void orderChosen(vantu::DictionarySortOrder order);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    DictionarySortOrder m_order = DictionarySortOrder::nameAZ;
    QActionGroup* m_group;
};

} // namespace vantu
