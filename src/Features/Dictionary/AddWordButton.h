#pragma once

#include <QAbstractButton>

namespace vantu {

// The dictionary's add-word button: a plus, "新增單字" and the shortcut hint "Ctrl+D" on a rounded
// tint. GUI thread.
class AddWordButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int symbolSize = 11;
    static constexpr int textPixelSize = 13;
    static constexpr int hintPixelSize = 11;
    static constexpr int spacing = 4;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 6;
    static constexpr qreal cornerRadius = 7;

    explicit AddWordButton(QWidget* parent = nullptr);
    ~AddWordButton() override;

    static QString shortcutHint();
    void retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
    QFont hintFont() const;
};

} // namespace vantu
