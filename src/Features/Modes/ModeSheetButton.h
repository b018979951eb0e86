#pragma once

#include <QAbstractButton>

namespace vantu {

// The flat, painted buttons of the mode sheets: a rounded face with an optional symbol before the
// title, no bezel, the pointing hand while the pointer is over it.
//  - plain: the title in primary on primary at 4 % (the editor's "新增" beside the host field);
//  - addBinding: the symbol and title in secondary on primary at 4 %, a dashed border, at least
//    34 tall (the editor's button that opens the application picker);
//  - destructive: red at 80 % on red at 8 %, corner radius 6 (the editor's delete button);
//  - prominent: white on the brand accent (the template preview's apply button).
class ModeSheetButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Kind { plain, addBinding, destructive, prominent };

    ModeSheetButton(Kind kind, const QString& symbol = QString(), QWidget* parent = nullptr);
    ~ModeSheetButton() override;

    Kind kind() const { return m_kind; }
    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QMargins padding() const;
    int symbolSize() const;
    QFont titleFont() const;
    QColor foreground() const;

    Kind m_kind;
    QString m_symbol;
};

} // namespace vantu
