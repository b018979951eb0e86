#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vantu {

// Watches the application's left presses and, for a press in `window` outside any text field
// (QLineEdit, QTextEdit, QPlainTextEdit, or a widget inside one), takes the keyboard focus away, so
// that a click on empty space ends the editing of a field. Only looks: every event goes on
// unchanged. Installed on the application object for as long as it exists.
class TextFocusClickMonitor : public QObject {
    Q_OBJECT
public:
    explicit TextFocusClickMonitor(QWidget& window, QObject* parent = nullptr);
    ~TextFocusClickMonitor() override;

    // True when `widget` is a text field or lies inside one.
    static bool isInsideTextField(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace vantu
