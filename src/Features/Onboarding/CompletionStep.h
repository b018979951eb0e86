#pragma once

#include "Hotkeys/KeyShortcut.h"

#include <QList>
#include <QWidget>

#include <chrono>

class QLabel;

namespace vantu {

class FullWidthOnboardingLayout;
class MicrophoneStreamControl;
class OnboardingPermissionBadge;
class PermissionProbe;
class QuickRefRow;
class PermissionPoll;
class ToggleSwitch;

// The last onboarding page: set-up is done. It repeats how the global shortcut is used, offers the
// optional screen-recording permission (screen text helps recognise names) and the optional
// assistive technologies (modes bound to web sites need them), the "麥克風待命" switch
// that keeps the microphone stream open between dictations ("alwaysListening"), and a reference of
// the two keys that matter while dictating. The flow's own button finishes; the page has none.
//
// While screen capture is not allowed the page checks again every 1.5 s on Foundation's clock as
// long as it is shown; capture withdrawn while it is shown is not noticed. The shortcut is read
// once, when the page is made. Where the system has no page to grant screen capture, the badge
// explains what to change instead of offering a button. GUI thread.
class CompletionStep : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval{1500};

    // Opens and closes the process's shared microphone stream.
    explicit CompletionStep(QWidget* parent = nullptr);
    // Opens and closes `stream` and asks `probe` (neither owned; both outlive the page).
    CompletionStep(MicrophoneStreamControl& stream, PermissionProbe& probe, QWidget* parent = nullptr);
    ~CompletionStep() override;

    const KeyShortcut& shortcut() const { return m_shortcut; }
    // The shortcut as the sentence names it: its key names joined by "+".
    QString shortcutText() const;
    // The two-line sentence under the title.
    QString descriptionText() const { return m_descriptionText; }
    bool screenRecordingGranted() const { return m_screenRecordingGranted; }
    bool assistiveTechnologyGranted() const { return m_assistiveTechnologyGranted; }
    // True while the screen-capture check repeats.
    bool isPolling() const;

    // The parts, for tests and screenshots.
    FullWidthOnboardingLayout* pageLayout() const { return m_layout; }
    QLabel* titleLabel() const { return m_title; }
    // One label per line of the sentence.
    QList<QLabel*> descriptionLines() const { return m_descriptionLines; }
    OnboardingPermissionBadge* screenRecordingBadge() const { return m_badge; }
    OnboardingPermissionBadge* assistiveTechnologyBadge() const { return m_assistiveTechnologyBadge; }
    ToggleSwitch* alwaysListeningSwitch() const { return m_switch; }
    QList<QuickRefRow*> quickRefRows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void screenCaptureGranted();
    void updateBadge();
    void updateAssistiveTechnologyBadge();
    void enableAssistiveTechnology();
    void alwaysListeningStored();
    void applyLook();

    MicrophoneStreamControl& m_stream;
    PermissionProbe& m_probe;
    KeyShortcut m_shortcut;
    QString m_descriptionText;
    bool m_screenRecordingGranted = false;
    bool m_assistiveTechnologyGranted = false;
    // The switch's value as last seen in the user defaults.
    bool m_alwaysListening = false;
    PermissionPoll* m_poll;

    FullWidthOnboardingLayout* m_layout = nullptr;
    QLabel* m_check = nullptr;
    QLabel* m_title = nullptr;
    QList<QLabel*> m_descriptionLines;
    OnboardingPermissionBadge* m_badge = nullptr;
    OnboardingPermissionBadge* m_assistiveTechnologyBadge = nullptr;
    QWidget* m_listeningRow = nullptr;
    QLabel* m_listeningIcon = nullptr;
    QLabel* m_listeningTitle = nullptr;
    QLabel* m_listeningSubtitle = nullptr;
    ToggleSwitch* m_switch = nullptr;
    QList<QuickRefRow*> m_rows;
};

} // namespace vantu
