#pragma once

// Fakes of what the recording orchestrator drives besides the platform: the indicator panel with
// its view model, the recorder, the hotkey monitor's Esc hook and the update manager. Header-only;
// a test that includes this links vantu_dictation.
#include "Dictation/DictationRecorder.h"
#include "Dictation/EscapeKeyMonitor.h"
#include "Dictation/IndicatorPanel.h"
#include "Dictation/IndicatorViewModel.h"
#include "Dictation/UpdateGate.h"
#include "Models/DictationMode.h"

#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>
#include <stdexcept>

namespace vantu::test {

// Records every write as a line in `events` ("state:recording", "modeName:Mail", "revealMode:pinned" …).
class FakeIndicatorViewModel final : public IndicatorViewModel {
public:
    RecordingState state() const override { return m_state; }
    void setState(const RecordingState& state) override
    {
        if (state == m_state)
            return;
        m_state = state;
        events << QStringLiteral("state:%1").arg(kindName(state.kind()));
    }
    void setOnCancel(std::function<void()> action) override { onCancel = std::move(action); }
    void setOnConfirm(std::function<void()> action) override { onConfirm = std::move(action); }
    void setModeName(const std::optional<QString>& name) override
    {
        modeName = name;
        events << QStringLiteral("modeName:%1").arg(name.value_or(QStringLiteral("<none>")));
    }
    void setModeIsManualOverride(bool manual) override { modeIsManualOverride = manual; }
    std::optional<QString> microphoneName() const override { return m_microphoneName; }
    void setMicrophoneName(const std::optional<QString>& name) override { m_microphoneName = name; }
    void setIsBluetoothMicrophone(bool bluetooth) override { isBluetoothMicrophone = bluetooth; }
    void revealModeLabel(bool pinned) override { events << (pinned ? QStringLiteral("revealMode:pinned") : QStringLiteral("revealMode")); }
    void revealMicLabel(bool pinned) override { events << (pinned ? QStringLiteral("revealMic:pinned") : QStringLiteral("revealMic")); }

    static QString kindName(RecordingState::Kind kind)
    {
        static const char* const names[] = {"error", "prompt", "idle", "recording", "processing"};
        return QString::fromLatin1(names[int(kind)]);
    }

    std::function<void()> onCancel;
    std::function<void()> onConfirm;
    std::optional<QString> modeName;
    bool modeIsManualOverride = false;
    bool isBluetoothMicrophone = false;
    QStringList events;

private:
    RecordingState m_state;
    std::optional<QString> m_microphoneName;
};

// Records the panel's operations in `calls` ("prewarm", "updateState:processing:Mail",
// "showRecording", "hide:animated", "hide", "shake", "showError:<message>", "showPrompt:<title>").
// A shown prompt stays until hide(), pressPromptAction() or closePrompt().
class FakeIndicatorPanel final : public IndicatorPanel {
public:
    IndicatorViewModel& viewModel() override { return model; }

    void setModeListProvider(std::function<QList<std::shared_ptr<DictationMode>>()> provider) override { modeListProvider = std::move(provider); }
    void setOnModeSelected(std::function<void(std::shared_ptr<DictationMode>)> action) override { onModeSelected = std::move(action); }
    void setOnAutoModeRequested(std::function<void()> action) override { onAutoModeRequested = std::move(action); }
    void setPeakLevelProvider(std::function<float()> provider) override { peakLevelProvider = std::move(provider); }
    void setOnPromptDismissed(std::function<void()> action) override { onPromptDismissed = std::move(action); }

    void prewarm() override
    {
        model.setState(RecordingState::recording());
        calls << QStringLiteral("prewarm");
    }
    void updateState(const RecordingState& state, const std::optional<QString>& modeName, float) override
    {
        model.setState(state);
        model.modeName = modeName;
        calls << QStringLiteral("updateState:%1:%2").arg(FakeIndicatorViewModel::kindName(state.kind()),
                                                          modeName.value_or(QStringLiteral("<none>")));
    }
    void showRecording() override
    {
        visible = true;
        calls << QStringLiteral("showRecording");
    }
    void hide(bool animated) override
    {
        calls << (animated ? QStringLiteral("hide:animated") : QStringLiteral("hide"));
        visible = false;
        model.setState(RecordingState::idle());
        dismissPrompt();
    }
    void shake() override { calls << QStringLiteral("shake"); }
    void showError(const QString& message) override
    {
        visible = true;
        calls << QStringLiteral("showError:%1").arg(message);
    }
    void showPrompt(const QString& title, const QString& message, const QString& actionLabel, std::function<void()> onAction,
                    const std::optional<QString>& secondaryLabel, std::function<void()> onSecondary) override
    {
        visible = true;
        promptShown = true;
        promptTitle = title;
        promptMessage = message;
        promptActionLabel = actionLabel;
        promptAction = std::move(onAction);
        promptSecondaryLabel = secondaryLabel;
        promptHasSecondaryAction = bool(onSecondary);
        calls << QStringLiteral("showPrompt:%1").arg(title);
    }

    // The prompt's action button: the action, then the card closes.
    void pressPromptAction()
    {
        if (!promptShown)
            return;
        if (auto action = promptAction)
            action();
        visible = false;
        dismissPrompt();
    }
    // The prompt's close button (or Esc): closes without the action.
    void closePrompt()
    {
        visible = false;
        dismissPrompt();
    }

    FakeIndicatorViewModel model;
    std::function<QList<std::shared_ptr<DictationMode>>()> modeListProvider;
    std::function<void(std::shared_ptr<DictationMode>)> onModeSelected;
    std::function<void()> onAutoModeRequested;
    std::function<float()> peakLevelProvider;
    std::function<void()> onPromptDismissed;

    QStringList calls;
    bool visible = false;
    bool promptShown = false;
    QString promptTitle;
    QString promptMessage;
    QString promptActionLabel;
    std::function<void()> promptAction;
    std::optional<QString> promptSecondaryLabel;
    bool promptHasSecondaryAction = false;

private:
    void dismissPrompt()
    {
        if (!promptShown)
            return;
        promptShown = false;
        promptAction = {};
        if (onPromptDismissed)
            onPromptDismissed();
    }
};

// A recorder whose stop hands back `captured` (nothing when no capture runs) and whose encoding
// gives `outcome`. holdEncoding() makes the next encodings wait (on their worker thread) until
// releaseEncoding(). failStart, failStop (after the capture has ended) and failEncoding make those
// steps throw, as a broken recorder would.
class FakeDictationRecorder final : public DictationRecorder {
public:
    void startCapture() override
    {
        if (failStart)
            throw std::runtime_error("the capture did not start");
        capturing = true;
        ++starts;
    }
    std::optional<CapturedAudio> stopCapture() override
    {
        ++stops;
        if (failStop) {
            capturing = false;
            throw std::runtime_error("the recording was lost");
        }
        if (!capturing)
            return std::nullopt;
        capturing = false;
        return captured;
    }
    AudioEncodeOutcome encode(const CapturedAudio&) const override
    {
        QMutexLocker lock(&m_mutex);
        ++m_encodings;
        m_changed.wakeAll();
        while (m_held)
            m_changed.wait(&m_mutex);
        if (m_failEncoding)
            throw std::runtime_error("the encoder crashed");
        return m_outcome;
    }

    void setOutcome(AudioEncodeOutcome outcome)
    {
        QMutexLocker lock(&m_mutex);
        m_outcome = std::move(outcome);
    }
    void setFailEncoding(bool fail)
    {
        QMutexLocker lock(&m_mutex);
        m_failEncoding = fail;
    }
    void holdEncoding()
    {
        QMutexLocker lock(&m_mutex);
        m_held = true;
    }
    void releaseEncoding()
    {
        QMutexLocker lock(&m_mutex);
        m_held = false;
        m_changed.wakeAll();
    }
    int encodings() const
    {
        QMutexLocker lock(&m_mutex);
        return m_encodings;
    }

    bool capturing = false;
    bool failStart = false;
    bool failStop = false;
    int starts = 0;
    int stops = 0;
    CapturedAudio captured;

private:
    mutable QMutex m_mutex;
    mutable QWaitCondition m_changed;
    mutable int m_encodings = 0;
    bool m_held = false;
    bool m_failEncoding = false;
    AudioEncodeOutcome m_outcome = AudioEncodeOutcome::noSpeech();
};

// The hotkey monitor's Esc hook: pressEsc() runs the handler when one is set.
class FakeEscapeKeyMonitor final : public EscapeKeyMonitor {
public:
    void setOnEscPressed(std::function<void()> handler) override { onEscPressed = std::move(handler); }
    bool pressEsc()
    {
        if (!onEscPressed)
            return false;
        auto handler = onEscPressed;
        handler();
        return true;
    }
    std::function<void()> onEscPressed;
};

class FakeUpdateGate final : public UpdateGate {
public:
    bool isUpdateRequired() const override { return required; }
    void observeUpdateRequired(QObject* owner, std::function<void()> onChange) override
    {
        requiredObservers.append({QPointer<QObject>(owner), std::move(onChange)});
    }
    // Changes `required` as the update manager would, telling the observers still alive.
    void setRequired(bool value)
    {
        if (value == required)
            return;
        required = value;
        const auto observers = requiredObservers;
        for (const auto& [owner, onChange] : observers) {
            if (owner)
                onChange();
        }
    }
    bool isReadyToInstall() const override { return ready; }
    void checkInBackground() override { ++backgroundChecks; }
    void installAndRelaunch() override { ++installs; }
    UpdateCheckState updateCheckState() const override { return checkState; }
    void observeUpdateCheckState(QObject* owner, std::function<void()> onChange) override
    {
        checkStateObservers.append({QPointer<QObject>(owner), std::move(onChange)});
    }
    // Changes `checkState` as the update manager would, telling the observers still alive.
    void setCheckState(const UpdateCheckState& state)
    {
        if (state == checkState)
            return;
        checkState = state;
        const auto observers = checkStateObservers;
        for (const auto& [owner, onChange] : observers) {
            if (owner)
                onChange();
        }
    }
    void checkForUpdates() override { ++userChecks; }
    void showUpdateDialog() override { ++dialogShows; }
    void startUpdater() override { ++updaterStarts; }
    void setOrchestratorStateProvider(std::function<RecordingState()> provider) override
    {
        orchestratorStateProvider = std::move(provider);
    }

    bool required = false;
    bool ready = false;
    int backgroundChecks = 0;
    int installs = 0;
    UpdateCheckState checkState;
    int userChecks = 0;
    int dialogShows = 0;
    int updaterStarts = 0;
    std::function<RecordingState()> orchestratorStateProvider;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> requiredObservers;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> checkStateObservers;
};

} // namespace vantu::test
