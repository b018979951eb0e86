#pragma once

#include "Dictation/UpdateCheckState.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vantu {

class ActivitySpinner;
class UpdateDialogButton;
class UpdateManager;

// The card of the update dialog, 380 × 180: the update manager's check state as a title, a line
// of detail, a spinner while something runs, and the one action that fits the state at the bottom
// right (restart a ready update, retry a failed check, acknowledge an up-to-date one), with a close
// button in the top right corner in every state. Follows the state as it changes. Dragging its
// background moves its window. Versions, the application name and error messages are plain text.
// GUI thread.
class UpdateDialogView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize size{380, 180};
    static constexpr int cornerRadius = 16;
    static constexpr int padding = 28;
    static constexpr int errorLineLimit = 2;

    // `runningVersion` empty: unknown ("?"). `close` closes the dialog's window.
    UpdateDialogView(UpdateManager& updates, QString runningVersion, QString appName, std::function<void()> close,
                     QWidget* parent = nullptr);

    // The state shown.
    UpdateCheckState state() const { return m_state; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    ActivitySpinner* spinner() const { return m_spinner; }
    // Visible only in the states that offer an action.
    UpdateDialogButton* actionButton() const { return m_action; }
    QToolButton* closeButton() const { return m_close; }
    // The card's fill: white in the light look, grey 0.16 in the dark one.
    QColor cardColor() const;

    // `text` laid out in `width` pixels of `font`, cut after `lines` lines with an ellipsis at the end
    // of the last one; the lines are joined with line breaks.
    static QString limitToLines(const QString& text, const QFont& font, int width, int lines);

    // The texts again in the current interface language.
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showState();
    void applyLook();
    void actionPressed();

    UpdateManager& m_updates;
    QString m_runningVersion;
    QString m_appName;
    std::function<void()> m_closeWindow;
    UpdateCheckState m_state;

    QVBoxLayout* m_block;
    QLabel* m_title;
    QLabel* m_message;
    QWidget* m_spinnerRow;
    ActivitySpinner* m_spinner;
    UpdateDialogButton* m_action;
    QToolButton* m_close;
    std::optional<QPoint> m_dragOffset;
};

} // namespace vantu
