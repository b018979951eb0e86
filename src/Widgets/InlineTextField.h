#pragma once

#include <QLineEdit>

#include <functional>

namespace vantu {

// The in-place editor of a name: a frameless line edit without background or focus frame that
// takes the keyboard focus with its whole text selected one event-loop turn after it is shown,
// reports every keystroke through textEdited (the text binding), and commits exactly once when
// editing ends: on Return, on Tab, when it loses the focus, or on a left press anywhere outside it
// in any window of the application (unless the suppress-dismiss binding reads true at that moment).
// onCommit runs one event-loop turn after the final text has gone out through textEdited. A
// committed field never commits again: its owner replaces it for the next edit.
class InlineTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit InlineTextField(const QString& text, QWidget* parent = nullptr);
    ~InlineTextField() override;

    // The binding's value changed elsewhere: shown unless the user is editing.
    void setBoundText(const QString& text);
    void setOnCommit(std::function<void()> action) { m_onCommit = std::move(action); }
    // Read at every outside press; while it returns true such presses leave the field editing.
    void setSuppressDismiss(std::function<bool()> suppress) { m_suppressDismiss = std::move(suppress); }

    bool isEditing() const;
    bool didCommit() const { return m_didCommit; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void focusOnce();
    void commit();
    void removeOutsidePressFilter();
    bool suppressesDismiss() const;

    std::function<void()> m_onCommit;
    std::function<bool()> m_suppressDismiss;
    bool m_didFocus = false;
    bool m_didCommit = false;
    bool m_filterInstalled = false;
};

} // namespace vantu
