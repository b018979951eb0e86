#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantu {

// The add-word prompt: the title as its heading, a line edit ("輸入詞彙"), "取消" (also Escape) and
// the default "新增". The text goes out at every keystroke through textEdited; accepted() is "新增",
// rejected() "取消" or a close. Window-modal over its parent. GUI thread.
class AddWordDialog : public QDialog {
    Q_OBJECT
public:
    AddWordDialog(const QString& title, const QString& text, QWidget* parent);
    ~AddWordDialog() override;

    QString title() const;
    QLineEdit* lineEdit() const { return m_edit; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void textEdited(const QString& text);

private:
    QLabel* m_heading;
    QLineEdit* m_edit;
    QPushButton* m_add;
    QPushButton* m_cancel;
};

} // namespace vantu
