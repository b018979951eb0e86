#pragma once

#include <QAbstractButton>

namespace vantu {

// The remove button of a binding chip: the "xmark.circle.fill" symbol alone, without a bezel, in
// the primary colour while its chip is hovered and the quaternary one otherwise.
class BindingChipRemoveButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int symbolSize = 12;

    explicit BindingChipRemoveButton(QWidget* parent = nullptr);

    // Whether the chip under it is hovered; sets the symbol's colour.
    void setChipHovered(bool hovered);
    bool isChipHovered() const { return m_chipHovered; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_chipHovered = false;
};

} // namespace vantu
