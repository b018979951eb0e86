#pragma once

#include "Audio/CapturedAudio.h"
#include "Audio/SoundEffectPlayer.h"
#include "Dictation/ActiveApp.h"
#include "Dictation/DictationPipeline.h"
#include "Dictation/ModeResolver.h"
#include "Dictation/PolishService.h"
#include "Dictation/RecordingState.h"
#include "Dictation/TranscriptionService.h"
#include "Foundation/CancellationToken.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace vantu {

class AuthManager;
class DictationMode;
class DictationRecorder;
class EscapeKeyMonitor;
class IndicatorPanel;
class ModelContext;
class UpdateGate;
class VantuAPIClient;

// Runs every dictation: decides whether one may start, captures the microphone, stops, has the
// audio transcribed and polished, keeps it in the history and pastes the text, or shows why not.
// One object for the life of the process, on the GUI thread. The global shortcut, the indicator's
// buttons and Esc drive it.
//
// The GUI thread never waits on another program: the application in front, its browser address,
// the paste target and the clipboard's owner are asked off it and awaited, and the shortcut's
// feedback (capture, start sound, indicator) comes before any of them answers; the automatic mode
// and its label follow the answers while the dictation records.
//
// Every dictation has a serial number. Work that outlives its dictation (the capture start posted
// by the start, the encoding, a late screen-text answer, the steps of a cancelled run) touches the
// orchestrator only while its serial is the current one, so it can never act on a newer dictation.
class RecordingOrchestrator : public QObject {
    Q_OBJECT
    Q_PROPERTY(vantu::RecordingState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString transcript READ transcript NOTIFY transcriptChanged)
    Q_PROPERTY(QString polishedText READ polishedText NOTIFY polishedTextChanged)
    Q_PROPERTY(bool isBlockingPrompt READ isBlockingPrompt NOTIFY isBlockingPromptChanged)
    Q_PROPERTY(bool hasProcessingTask READ hasProcessingTask NOTIFY processingTaskChanged)
public:
    // What the orchestrator owns or talks to; tests replace them.
    struct Collaborators {
        // Required: the indicator panel, owned from here on.
        std::unique_ptr<IndicatorPanel> panel;
        // Default: a MicrophoneRecorder on the shared stream.
        std::shared_ptr<DictationRecorder> recorder;
        // Default: VantuAPIClient::shared().
        VantuAPIClient* client = nullptr;
        // Default: AuthManager::shared().
        AuthManager* auth = nullptr;
        // Default: SoundEffectPlayer::play.
        std::function<void(SoundEffectPlayer::Effect)> playSound;
    };

    // The neighbours the application connects at start-up; absent ones are skipped.
    struct Neighbours {
        // The running global-hotkey monitor, or null.
        std::function<EscapeKeyMonitor*()> hotkeyMonitor;
        // The update manager; null: no update is ever required.
        UpdateGate* updates = nullptr;
        // Brings the main window (or the onboarding window) to the front.
        std::function<void()> showMainWindow;
    };

    // The recording must last at least this long; a shorter one is taken for an accidental tap.
    static constexpr double minimumDuration = 0.3;

    explicit RecordingOrchestrator(Collaborators collaborators, QObject* parent = nullptr);
    ~RecordingOrchestrator() override;

    void setNeighbours(Neighbours neighbours);

    // The store's main context: the modes and the history. Handed over once at launch, before setup().
    ModelContext* modelContext() const { return m_modelContext; }
    void setModelContext(ModelContext* context);

    // Wires the indicator's hooks and the device-change observation, and pre-warms the panel.
    void setup();

    RecordingState state() const { return m_state; }
    // The raw transcript and the final text of the last run; emptied at each start.
    QString transcript() const { return m_transcript; }
    QString polishedText() const { return m_polishedText; }
    // True while the prompt on screen is one that the shortcut must not replace.
    bool isBlockingPrompt() const { return m_isBlockingPrompt; }
    // True from the stop until its processing has finished.
    bool hasProcessingTask() const { return m_processingTask.has_value(); }
    // When the latest capture started.
    std::optional<QDateTime> recordingStartTime() const { return m_recordingStartTime; }
    // The current dictation: the text read from its window, its application and its mode.
    std::optional<QString> screenContext() const { return m_screenContext; }
    std::optional<ActiveApp> activeApp() const { return m_activeApp; }
    std::optional<ModeResolver::Result> resolvedMode() const { return m_resolvedMode; }
    // The mode picked by hand, in force until the user returns to automatic matching.
    std::shared_ptr<DictationMode> manualOverrideMode() const { return m_manualOverrideMode; }

    IndicatorPanel& panel() const { return *m_panel; }

    // The global shortcut: starts, stops, shakes the indicator or does nothing, by state.
    void toggleRecording();
    // The indicator's confirm button: as the shortcut, but finishes the start or the stop first.
    QCoro::Task<void> toggleRecordingAsync();
    void startRecording();
    QCoro::Task<void> startRecordingAsync();
    // The indicator's cancel button and Esc: abandons the dictation.
    void cancel();
    // A failed transcription: error state, error sound, the message on the indicator.
    void showError(const QString& message);

    // Prompts.
    void showAccessibilityPrompt();
    void showSignInPrompt();
    void showUpdatePrompt();
    void showCopyFallback(const QString& text);
    void handlePromptDismissed();
    // Leaves exactly `text`, as plain text, on the clipboard.
    static void copyTextToPasteboard(const QString& text);

    // The indicator's mode menu and the microphone label.
    QList<std::shared_ptr<DictationMode>> availableModes() const;
    void applyManualOverride(const std::shared_ptr<DictationMode>& mode);
    void clearManualOverride();
    void handleMicrophoneChange();

Q_SIGNALS:
    void stateChanged();
    void transcriptChanged();
    void polishedTextChanged();
    void isBlockingPromptChanged();
    void processingTaskChanged();
    void recordingStartTimeChanged();
    void screenContextChanged();
    void activeAppChanged();
    void resolvedModeChanged();
    void manualOverrideModeChanged();
    void modelContextChanged();

private:
    // The running stop-and-process task.
    struct ProcessingTask {
        quint64 id = 0;
        CancellationToken cancellation;
    };
    // What the checks of a start decided.
    enum class StartDecision { proceed, refused, askForMicrophone };

    StartDecision checkStart(bool refreshProfile);
    void startProper();
    void refuseMicrophone();
    QCoro::Task<void> beginCapture(quint64 serial);
    void captureScreenText(quint64 serial);
    // Marks a stop-and-process task as running.
    ProcessingTask beginProcessingTask();
    // Starts the stop-and-process task at the next event-loop turn.
    void startStop();
    // The stop-and-process task: the stop, the processing, then the end of the task. Never throws:
    // an unexpected failure ends the dictation in the error state (recoverProcessing).
    QCoro::Task<void> runProcessingTask(quint64 serial, ProcessingTask task);
    QCoro::Task<void> stopRecording(quint64 serial, CancellationToken cancellation);
    QCoro::Task<void> processRecording(CapturedAudio captured, double duration, quint64 serial,
                                       CancellationToken cancellation);
    // Runs a task of the dictation under way that nobody awaits. Should it fail, the dictation it
    // belongs to (the one current when the task reached its first wait) ends in the error state,
    // unless it has ended already.
    void runTask(QCoro::Task<void> task, const QString& name);
    void recoverFromFailure(quint64 serial);
    void recoverProcessing(quint64 taskID);
    // Ends the dictation under way after an unexpected failure: the capture stops, a processing task
    // is abandoned, and the error shows.
    void failDictation();
    // True while the dictation `serial` is still the current one and was not cancelled.
    bool isCurrent(quint64 serial, const CancellationToken& cancellation) const;
    void discard();
    // Asks the desktop which application is in front and whether it takes text, then pastes or
    // offers the copy prompt.
    QCoro::Task<void> insertText(QString text);
    // The automatic mode of the application found for this dictation, and the indicator's label;
    // while recording without a hand-picked mode.
    void resolveDetectedMode();
    void resetSession();
    void installEscapeHandler();
    void endProcessingTask(quint64 id);
    void showPrompt(const QString& title, const QString& message, const QString& actionLabel, bool blocking,
                    std::function<void()> action);
    void showPendingAccessibilityPrompt();
    std::optional<QString> resolvedModeName() const;
    // Runs `work` on the GUI thread at the next event-loop turn, while this object exists.
    void post(std::function<void()> work);
    void play(SoundEffectPlayer::Effect effect);
    EscapeKeyMonitor* hotkeyMonitor() const;
    std::shared_ptr<DictationMode> currentManualOverride();

    void setState(const RecordingState& state);
    void setTranscript(const QString& text);
    void setPolishedText(const QString& text);
    void setIsBlockingPrompt(bool blocking);
    void setRecordingStartTime(const QDateTime& time);
    void setScreenContext(const std::optional<QString>& text);
    void setActiveApp(const std::optional<ActiveApp>& app);
    void setResolvedMode(const std::optional<ModeResolver::Result>& mode);
    void setManualOverrideMode(const std::shared_ptr<DictationMode>& mode);
    void setProcessingTask(const std::optional<ProcessingTask>& task);

    std::unique_ptr<IndicatorPanel> m_panel;
    std::shared_ptr<DictationRecorder> m_recorder;
    VantuAPIClient* m_client;
    AuthManager* m_auth;
    std::function<void(SoundEffectPlayer::Effect)> m_playSound;
    TranscriptionService m_transcriptionService;
    PolishService m_polishService;
    DictationPipeline m_pipeline;
    Neighbours m_neighbours;

    RecordingState m_state;
    QString m_transcript;
    QString m_polishedText;
    bool m_isBlockingPrompt = false;
    std::optional<ProcessingTask> m_processingTask;
    std::optional<QDateTime> m_recordingStartTime;
    std::optional<QString> m_screenContext;
    std::optional<ActiveApp> m_activeApp;
    std::optional<ModeResolver::Result> m_resolvedMode;
    std::shared_ptr<DictationMode> m_manualOverrideMode;
    std::optional<QUuid> m_manualOverrideModeID;
    ModelContext* m_modelContext = nullptr;

    quint64 m_serial = 0;         // the current dictation; a new one at each start and reset
    quint64 m_nextTaskID = 0;
    bool m_accessibilityPromptPending = false; // asked for while processing: shown when the run ends
};

} // namespace vantu
