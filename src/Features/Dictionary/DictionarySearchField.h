#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vantu {

// The dictionary's search field: a magnifying glass, a frameless line edit ("搜尋詞彙…") and, while
// it holds text, a clear button, on a rounded tint at most 180 pixels wide. Every keystroke goes
// out through textChanged; the text is not trimmed. GUI thread.
class DictionarySearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 180;

    explicit DictionarySearchField(QWidget* parent = nullptr);
    ~DictionarySearchField() override;

    QString text() const;
    void setText(const QString& text);
    bool showsClearButton() const;

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* clearButton() const { return m_clear; }

    void retranslate();

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateLook();

    QLabel* m_glass;
    QLineEdit* m_edit;
    QToolButton* m_clear;
};

} // namespace vantu
