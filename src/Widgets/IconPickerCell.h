#pragma once

#include <QAbstractButton>

namespace vantu {

// One icon of the icon picker's grid: the symbol in a 32 × 32 rounded square, tinted with the
// accent when it is the current icon.
class IconPickerCell : public QAbstractButton {
    Q_OBJECT

public:
    IconPickerCell(const QString& name, bool isCurrent, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    bool isCurrent() const { return m_isCurrent; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_isCurrent;
};

} // namespace vantu
