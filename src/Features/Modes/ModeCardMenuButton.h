#pragma once

#include <QAbstractButton>

namespace vantu {

// The small ellipsis button in a mode card's corner that opens the card's menu: the symbol on a
// 20 × 20 rounded square. The card shows it only while the pointer is over the card.
class ModeCardMenuButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 20;
    static constexpr int symbolSize = 10;
    static constexpr qreal cornerRadius = 4;

    explicit ModeCardMenuButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantu
