#pragma once

#include "Hotkeys/KeyShortcut.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QToolButton;
class QVariantAnimation;

namespace vantu {

class KeycapRowView;
class Timer;

// The click-to-record field with which the user chooses the global shortcut. Idle, it shows the
// stored shortcut as key caps, a reset button beside it and, when asked, a warning under it when
// that shortcut is a media key or one the desktop keeps. A click on the field records the next
// combination: a key with modifiers, modifier keys alone, one modifier key, or Fn alone where the
// keyboard delivers it. While it records, the running hotkey monitor hands it every keyboard event
// and keeps them from every application; the result is saved (KeyShortcut::save) once the keys
// have been let go for 0.3 s, Fn alone at once on its release.
//
// Esc alone cancels; so do a click on the field, the cancel button beside it, a click anywhere
// else in the application (which still reaches its target), hiding the view and another
// application coming to the front. Cancelling saves nothing, and the monitor keeps the keys it took and that are
// still held from the application until they are released. Delays run on Foundation's clock.
// GUI thread only.
class HotkeyRecorderView : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds settleDelay{300};
    static constexpr std::chrono::milliseconds clickMonitorDelay{200};
    // Keys above this code (media and system keys) are never recorded as the key.
    static constexpr quint16 highestRegularKeyCode = 126;

    // The settings screen's form: warning shown, title and subtitle beside the field.
    explicit HotkeyRecorderView(QWidget* parent = nullptr);
    HotkeyRecorderView(bool showConflictWarning, bool compact, QWidget* parent = nullptr);
    // Ends a recording still running, so that the monitor stops taking the keyboard.
    ~HotkeyRecorderView() override;

    bool showConflictWarning() const { return m_showConflictWarning; }
    bool isCompact() const { return m_compact; }
    // The shortcut shown when idle: the stored one when the view was made, then each one it saved.
    const KeyShortcut& currentShortcut() const { return m_currentShortcut; }
    bool isRecording() const { return m_isRecording; }
    // The labels of what has been captured so far in this recording.
    const QStringList& pendingDisplay() const { return m_pendingDisplay; }
    // The warning under the field; empty while it is not shown.
    QString warningText() const;
    // True while clicks elsewhere in the application end the recording.
    bool isClickMonitorInstalled() const { return m_clickMonitorInstalled; }
    // The field (the click target), in the view's coordinates.
    QRect fieldRect() const;
    // The button beside the field: cancel while recording, reset to the default otherwise.
    QToolButton* sideButton() const { return m_sideButton; }

    // A click on the field: stops a recording (saving nothing), else starts one.
    void toggleRecording();
    void startRecording();
    // `suppressKeyUp`: the monitor keeps the keys taken during the recording and still held from
    // the application until they are released (every stop but a commit).
    void stopRecording(bool suppressKeyUp);
    // Stores the default shortcut at once.
    void resetToDefault();
    // One event of the monitor's raw hook: (key code, full flags, event type).
    void handleRawKeyEvent(quint16 keyCode, quint64 flags, quint32 type);

    // Left-side modifier key codes for flags, in the order Ctrl, Alt, Shift, Super.
    static QList<quint16> modifierKeyCodes(quint64 flags);

Q_SIGNALS:
    void recordingChanged(bool recording);
    void currentShortcutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void applicationStateChanged(Qt::ApplicationState state);
    void scheduleSettle();
    void commitPendingShortcut();
    void installClickMonitor();
    void removeClickMonitor();
    void updatePendingDisplay();
    void setCurrentShortcut(const KeyShortcut& shortcut);
    // The field's outline fades between its idle and its recording strength.
    void animateBorder();
    // Brings the field, the side button and the warning in line with the state.
    void refresh();

    const bool m_showConflictWarning;
    const bool m_compact;
    KeyShortcut m_currentShortcut;
    bool m_isRecording = false;
    QStringList m_pendingDisplay;
    std::optional<quint16> m_pendingKeyCode;
    quint64 m_pendingModifiers = 0;
    QList<quint16> m_pendingModifierKeyCodes;
    bool m_fnWasDown = false;
    bool m_otherKeyWhileFn = false;
    bool m_clickMonitorInstalled = false;
    bool m_fieldPressed = false;
    // Counts the recordings started, so that a late answer about an earlier one is dropped.
    quint64 m_recordingNumber = 0;
    Timer* m_settleTimer;
    Timer* m_clickMonitorTimer;
    QVariantAnimation* m_borderAnimation;
    double m_borderOpacity;

    QWidget* m_field = nullptr;
    KeycapRowView* m_keycaps = nullptr;
    QLabel* m_placeholder = nullptr;
    QToolButton* m_sideButton = nullptr;
    QWidget* m_warning = nullptr;
    QLabel* m_warningIcon = nullptr;
    QLabel* m_warningLabel = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

} // namespace vantu
