#pragma once

#include <QAbstractButton>

namespace vantu {

// The close button at the leading end of a mode sheet's header: an "xmark" in secondary on a
// 22 × 22 circle of primary at 6 %; the pointing hand while the pointer is over it.
class ModeSheetCloseButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 22;

    explicit ModeSheetCloseButton(QWidget* parent = nullptr);
    ~ModeSheetCloseButton() override;

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantu
