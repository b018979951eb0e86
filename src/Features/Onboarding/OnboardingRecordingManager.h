#pragma once

#include "Audio/SoundEffectPlayer.h"
#include "Dictation/PolishService.h"
#include "Dictation/TranscriptionService.h"
#include "Foundation/CancellationToken.h"
#include "Models/ModelContext.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace vantu {

class DictationRecorder;
class IndicatorPanel;
class VantuAPIClient;

// The practice dictation of the onboarding: records the microphone with its own indicator panel on
// screen, has the speech transcribed and polished by the service, and publishes each stage and the
// final text (or an error message) in `state`, which the practice step shows. A small relative of
// the recording orchestrator with its own recorder, services and panel; it checks neither sign-in
// nor updates, resolves no mode, reads no screen text, pastes nothing and keeps no history.
//
// From the moment its audio is ready for the service until its run ends, the shared service client
// is marked as onboarding, so that every request of the client carries "X-Onboarding: true"; every
// end of the run clears the mark again, and so does the manager's destruction.
//
// One per onboarding flow, on the GUI thread.
class OnboardingRecordingManager : public QObject {
    Q_OBJECT
public:
    // What the practice is doing; equal values are the same case with equal texts.
    class State {
    public:
        // In declaration order.
        enum class Kind { completed, error, idle, recording, processing, micDenied };

        State() = default; // idle

        static State completed(QString text) { return {Kind::completed, std::move(text)}; }
        static State error(QString message) { return {Kind::error, std::move(message)}; }
        static State idle() { return {Kind::idle}; }
        static State recording() { return {Kind::recording}; }
        static State processing() { return {Kind::processing}; }
        static State micDenied() { return {Kind::micDenied}; }

        Kind kind() const { return m_kind; }
        bool is(Kind kind) const { return m_kind == kind; }
        // completed: the text; error: the message; empty otherwise.
        const QString& text() const { return m_text; }

        friend bool operator==(const State& a, const State& b) { return a.m_kind == b.m_kind && a.m_text == b.m_text; }

    private:
        State(Kind kind, QString text = {}) : m_kind(kind), m_text(std::move(text)) {}

        Kind m_kind = Kind::idle;
        QString m_text;
    };

    // What the manager owns or talks to; tests replace them.
    struct Collaborators {
        // Makes the manager's own indicator panel, once, at construction. Default: a RecordingIndicatorPanel.
        std::function<std::unique_ptr<IndicatorPanel>()> makePanel;
        // Default: a MicrophoneRecorder on the shared stream.
        std::shared_ptr<DictationRecorder> recorder;
        // Default: VantuAPIClient::shared().
        VantuAPIClient* client = nullptr;
        // Default: SoundEffectPlayer::play. Called only while "enableSoundEffects" is on.
        std::function<void(SoundEffectPlayer::Effect)> playSound;
        // The shared stream's peak level since the last call, for the panel's meter. Default:
        // AudioStreamHub::shared().consumePeakLevel().
        std::function<float()> peakLevel;
    };

    Q_PROPERTY(vantu::OnboardingRecordingManager::State state READ state NOTIFY stateChanged)

    // On the real recorder, panel, client and sounds.
    explicit OnboardingRecordingManager(QObject* parent = nullptr);
    explicit OnboardingRecordingManager(Collaborators collaborators, QObject* parent = nullptr);
    // Ends whatever is under way: a recording stops, a request in flight is abandoned, the panel
    // hides and the client's onboarding mark is cleared.
    ~OnboardingRecordingManager() override;

    State state() const { return m_state; }
    // The store's context whose vocabulary the practice sends; none before setup().
    ModelContext* modelContext() const { return m_modelContext; }
    IndicatorPanel& panel() const { return *m_panel; }

    // Called each time the flow comes on screen: keeps the context, readies the panel off screen
    // and wires its meter and buttons.
    void setup(ModelContext* modelContext);

    // Starts recording, unless a recording runs already. Asks for the microphone when the user has
    // not decided yet; without it the state becomes `micDenied`.
    virtual QCoro::Task<void> startRecording();
    // Ends the recording and processes it, unless no recording runs.
    virtual QCoro::Task<void> stopRecording();
    // Abandons a recording (the capture stops, the panel hides) and rests in `idle`. A run that is
    // processing goes on and sets its own end.
    virtual void cancel();

Q_SIGNALS:
    void stateChanged();
    void modelContextChanged();

protected:
    // Publishes `state` (a signal only when it differs). The three calls above are virtual, and this
    // reachable, so that the practice step's tests can stand in a manager whose states they set.
    void setState(const State& state);

private:
    // The processing of one recording after its stop. Ends (state, panel, mark) only while it is
    // still the manager's current run.
    QCoro::Task<void> process(quint64 run);
    // Ends the run `run` with `state`, the panel hidden, when it is still the current one.
    void finish(quint64 run, const State& state);
    // Sets and clears the client's onboarding mark on behalf of a run.
    void markOnboarding(quint64 run);
    void clearOnboardingMark(quint64 run);
    // Makes the first visible window of the application that is not a floating indicator the
    // active one again, at the next event-loop turn.
    void reactivateApplicationWindow();
    void play(SoundEffectPlayer::Effect effect);

    std::unique_ptr<IndicatorPanel> m_panel;
    std::shared_ptr<DictationRecorder> m_recorder;
    VantuAPIClient* m_client;
    std::function<void(SoundEffectPlayer::Effect)> m_playSound;
    std::function<float()> m_peakLevel;
    TranscriptionService m_transcriptionService;
    PolishService m_polishService;

    State m_state;
    QPointer<ModelContext> m_modelContext;
    // The current run: a new one at each start. The run whose processing is under way, and the
    // one holding the onboarding mark (0: none).
    quint64 m_run = 0;
    quint64 m_markHolder = 0;
    // Fired when the processing run under way is abandoned (a new start, the manager's end).
    std::optional<CancellationToken> m_processing;
};

} // namespace vantu

Q_DECLARE_METATYPE(vantu::OnboardingRecordingManager::State)
