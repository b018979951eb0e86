#pragma once

#include <QAbstractButton>

namespace vantu {

// The plus button beside the modes screen's search box: the symbol on a 28 × 28 rounded square.
class ModesAddButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 28;
    static constexpr int symbolSize = 12;
    static constexpr qreal cornerRadius = 8;
    static constexpr double fillOpacity = 0.04;

    explicit ModesAddButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantu
