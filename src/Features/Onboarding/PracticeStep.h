#pragma once

#include "Features/Onboarding/OnboardingRecordingManager.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vantu {

class KeycapRowView;
class MockNotepadView;
class OnboardingButton;
class OnboardingPermissionBadge;
class SplitOnboardingLayout;
class Timer;

// The practice page of the onboarding: a rehearsal of one whole dictation. The left pane shows the
// panel of the practice manager's state (instructions, recording, polishing, result, error, no
// microphone), swapped without animation; the right pane is a mock notepad into which each result
// is typed, three characters every 50 ms. While the page is on screen the global shortcut reaches
// the practice manager instead of normal dictation.
//
// The page never stops or resets the manager when it leaves the screen: the flow owns the manager,
// and a practice recording left running goes on. A page made anew while the manager rests on a
// result shows the result panel over an empty notepad until the next result.
//
// "Microphone granted" means the permission probe reports capture as authorised (on Linux: a capture
// source exists). Where the system has no settings page for the microphone, the page tells the user
// in words what to change and offers no button to a page that does not exist.
class PracticeStep : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString displayedText READ displayedText NOTIFY displayedTextChanged)

public:
    using Panel = OnboardingRecordingManager::State::Kind;

    static constexpr std::chrono::milliseconds typingInterval{50};
    static constexpr qsizetype typingChunk = 3;
    static constexpr std::chrono::milliseconds microphonePollInterval{1500};
    static constexpr int notepadMaximumHeight = 340;

    // Reads the stored shortcut, the microphone's status and whether the system has a page for it
    // now; none of them is read again while the page lives.
    explicit PracticeStep(OnboardingRecordingManager& manager, QWidget* parent = nullptr);
    ~PracticeStep() override;

    // What the start and stop buttons and the shortcut do: at the next event-loop turn, reads the
    // manager's state once and starts, stops, restarts or does nothing. Nothing happens when the
    // manager is gone by then.
    static void toggle(OnboardingRecordingManager& manager);
    void toggleRecording();

    // The text in the notepad, as far as it is typed.
    QString displayedText() const { return m_displayedText; }
    bool isTyping() const;
    bool micGranted() const { return m_micGranted; }
    bool isPollingMicrophone() const;
    // The panel on show, which follows the manager's state.
    Panel shownPanel() const { return m_shownPanel; }
    // The keys of the shortcut, as read when the page was made.
    QStringList shortcutParts() const { return m_shortcutParts; }

    // The parts, for tests and screenshots.
    SplitOnboardingLayout* pageLayout() const { return m_layout; }
    QWidget* panel(Panel panel) const;
    MockNotepadView* notepad() const { return m_notepad; }
    OnboardingPermissionBadge* permissionBadge() const { return m_badge; }
    OnboardingButton* startButton() const { return m_startButton; }
    OnboardingButton* stopButton() const { return m_stopButton; }
    OnboardingButton* retryButton() const { return m_retryButton; }
    // Null where the system has no settings page for the microphone.
    OnboardingButton* openSettingsButton() const { return m_openSettingsButton; }
    QLabel* errorMessageLabel() const { return m_errorMessage; }
    QLabel* micDeniedTextLabel() const { return m_micDeniedText; }
    QLabel* sampleTextLabel() const { return m_sampleText; }
    KeycapRowView* idleKeycaps() const { return m_idleKeycaps; }
    KeycapRowView* recordingKeycaps() const { return m_recordingKeycaps; }

Q_SIGNALS:
    void displayedTextChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildIdlePanel();
    QWidget* buildRecordingPanel();
    QWidget* buildProcessingPanel();
    QWidget* buildCompletedPanel();
    QWidget* buildErrorPanel();
    QWidget* buildMicDeniedPanel();
    // A row of "<leading> [keys] <trailing>".
    QWidget* buildKeycapHint(const QString& leading, const QString& trailing, KeycapRowView** keycaps);

    void followManager();
    void showPanel(Panel panel);
    void startTypewriter(const QString& text);
    void typeNextChunk();
    void stopTypewriter();
    void setDisplayedText(const QString& text);

    void refreshBadge();
    void setMicGranted(bool granted);
    void springBadge();
    void requestMicrophone();
    void openMicrophoneSettings();
    void startMicPolling();
    void stopMicPolling();
    void pollMicrophone();

    void installShortcutOverride();
    void removeShortcutOverride();
    void applyLook();

    QPointer<OnboardingRecordingManager> m_manager;
    QStringList m_shortcutParts;
    bool m_micGranted;
    bool m_hasMicrophoneSettingsPage;
    QString m_sampleTextValue;

    QString m_displayedText;
    // The text of the manager's result as last seen (none while it shows no result).
    std::optional<QString> m_completedText;
    QStringList m_typingCharacters;
    qsizetype m_typed = 0;
    Timer* m_typewriter = nullptr;
    Timer* m_micPollTimer = nullptr;
    bool m_onScreen = false;
    Panel m_shownPanel = Panel::idle;

    SplitOnboardingLayout* m_layout = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_panels[6] = {};
    MockNotepadView* m_notepad = nullptr;
    OnboardingPermissionBadge* m_badge = nullptr;
    OnboardingButton* m_startButton = nullptr;
    OnboardingButton* m_stopButton = nullptr;
    OnboardingButton* m_retryButton = nullptr;
    OnboardingButton* m_openSettingsButton = nullptr;
    QLabel* m_errorMessage = nullptr;
    QLabel* m_micDeniedText = nullptr;
    QLabel* m_sampleText = nullptr;
    KeycapRowView* m_idleKeycaps = nullptr;
    KeycapRowView* m_recordingKeycaps = nullptr;

    // What applyLook() colours: symbols, texts by their role, the pills, the spinner.
    QLabel* m_idleIcon = nullptr;
    QLabel* m_micDeniedIcon = nullptr;
    QLabel* m_completedIcon = nullptr;
    QLabel* m_errorIcon = nullptr;
    QList<QLabel*> m_defaultTexts;
    QList<QLabel*> m_mutedTexts;
    QList<QLabel*> m_faintTexts;
    QWidget* m_spinner = nullptr;
    QWidget* m_recordingDot = nullptr;
    // The pills with their symbol (empty for a text pill) and its size.
    struct Pill {
        OnboardingButton* button;
        QString symbol;
        int symbolSize;
    };
    QList<Pill> m_pills;
};

} // namespace vantu
