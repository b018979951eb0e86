#include "Features/Onboarding/OnboardingRecordingManager.h"

#include "Audio/AudioStreamHub.h"
#include "Dictation/DictationRecorder.h"
#include "Dictation/Glossary.h"
#include "Dictation/Graphemes.h"
#include "Dictation/IndicatorPanel.h"
#include "Dictation/MicrophoneRecorder.h"
#include "Dictation/PermissionManager.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/VantuError.h"
#include "Indicator/FloatingWindow.h"
#include "Indicator/RecordingIndicatorPanel.h"
#include "Localization/Localized.h"
#include "Platform/PermissionProbe.h"
#include "Service/VantuAPIClient.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

VANTU_LOGGING_CATEGORY(lcOnboardingRecording, "OnboardingRecording")

namespace vantu {

namespace {

// The speech language when none is stored, and the polish language of every Chinese one.
const QString defaultSpeechLanguage = QStringLiteral("zh-TW");
// How much of the practice's text its completion line shows (as a private value).
constexpr qsizetype loggedTextLength = 50;

// A hook that runs `work` on the manager at a later event-loop turn, while the manager exists.
std::function<void()> onLaterTurn(const QPointer<OnboardingRecordingManager>& manager,
                                  std::function<void(OnboardingRecordingManager&)> work)
{
    return [manager, work] {
        if (!manager)
            return;
        QMetaObject::invokeMethod(
            manager.data(),
            [manager, work] {
                if (manager)
                    work(*manager);
            },
            Qt::QueuedConnection);
    };
}

} // namespace

OnboardingRecordingManager::OnboardingRecordingManager(QObject* parent)
    : OnboardingRecordingManager(Collaborators{}, parent)
{
}

OnboardingRecordingManager::OnboardingRecordingManager(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_panel(collaborators.makePanel ? collaborators.makePanel() : std::make_unique<RecordingIndicatorPanel>())
    , m_recorder(collaborators.recorder ? std::move(collaborators.recorder) : std::make_shared<MicrophoneRecorder>())
    , m_client(collaborators.client ? collaborators.client : &VantuAPIClient::shared())
    , m_playSound(collaborators.playSound ? std::move(collaborators.playSound) : &SoundEffectPlayer::play)
    , m_peakLevel(collaborators.peakLevel ? std::move(collaborators.peakLevel)
                                          : [] { return AudioStreamHub::shared().consumePeakLevel(); })
    , m_transcriptionService(m_client)
    , m_polishService(m_client)
{
    Q_ASSERT(m_panel);
}

OnboardingRecordingManager::~OnboardingRecordingManager()
{
    // Nothing of a run may outlive the manager: the recording stops and the panel goes...
    cancel();
    // ...a run still processing is over (its request in flight is aborted and, should it resume
    // while this object still stands, it finds itself outdated)...
    ++m_run;
    if (m_processing)
        std::exchange(m_processing, std::nullopt)->cancel();
    // ...and no later request of the shared client is taken for onboarding traffic.
    if (m_markHolder != 0) {
        m_markHolder = 0;
        m_client->setIsOnboarding(false);
    }
}

// MARK: - Set-up

void OnboardingRecordingManager::setup(ModelContext* modelContext)
{
    if (m_modelContext != modelContext) {
        m_modelContext = modelContext;
        Q_EMIT modelContextChanged();
    }
    // Ready the panel off screen for a quick first show, but never pull a panel that shows a
    // recording or its processing away from the user.
    if (!m_state.is(State::Kind::recording) && !m_state.is(State::Kind::processing))
        m_panel->prewarm();
    m_panel->setPeakLevelProvider(m_peakLevel);

    // The buttons call from inside the panel's event handling: the manager acts on a later turn,
    // and only while it exists.
    const QPointer<OnboardingRecordingManager> self(this);
    IndicatorViewModel& model = m_panel->viewModel();
    model.setOnCancel(onLaterTurn(self, [](OnboardingRecordingManager& manager) { manager.cancel(); }));
    model.setOnConfirm(onLaterTurn(self, [](OnboardingRecordingManager& manager) {
        runDetached(manager.stopRecording(), {}, QStringLiteral("OnboardingRecordingManager.stop"), &lcOnboardingRecording);
    }));
}

// MARK: - Start

QCoro::Task<void> OnboardingRecordingManager::startRecording()
{
    if (m_state.is(State::Kind::recording))
        co_return;
    const QPointer<OnboardingRecordingManager> self(this);

    switch (PermissionProbe::shared().microphoneAuthorizationStatus()) {
    case AuthorizationStatus::authorized: break;
    case AuthorizationStatus::notDetermined: {
        const bool granted = co_await PermissionManager::shared().requestMicrophoneAccess();
        // Another start may have won while the user was answering.
        if (!self || self->m_state.is(State::Kind::recording))
            co_return;
        if (!granted) {
            self->setState(State::micDenied());
            co_return;
        }
        break;
    }
    case AuthorizationStatus::denied:
    case AuthorizationStatus::restricted: setState(State::micDenied()); co_return;
    }

    // A new run: a processing run still under way is outdated, its request abandoned, and it no
    // longer touches the state, the panel or the mark.
    ++self->m_run;
    if (self->m_processing)
        std::exchange(self->m_processing, std::nullopt)->cancel();

    self->m_recorder->startCapture();
    self->setState(State::recording());
    self->play(SoundEffectPlayer::Effect::recordingStart);
    self->m_panel->viewModel().setState(RecordingState::recording());
    self->m_panel->showRecording();
    self->reactivateApplicationWindow();
    qCInfo(lcOnboardingRecording) << "Onboarding recording started";
}

void OnboardingRecordingManager::reactivateApplicationWindow()
{
    QMetaObject::invokeMethod(
        this,
        [] {
            const QWidgetList widgets = QApplication::topLevelWidgets();
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (!window->isVisible())
                    continue;
                const auto owner = std::find_if(widgets.begin(), widgets.end(),
                                                [window](QWidget* widget) { return widget->windowHandle() == window; });
                if (owner == widgets.end()) {
                    window->requestActivate();
                    return;
                }
                // The indicator and its card never take the focus.
                if (qobject_cast<FloatingWindow*>(*owner))
                    continue;
                (*owner)->activateWindow();
                return;
            }
        },
        Qt::QueuedConnection);
}

// MARK: - Stop

QCoro::Task<void> OnboardingRecordingManager::stopRecording()
{
    if (!m_state.is(State::Kind::recording))
        co_return;
    setState(State::processing());
    play(SoundEffectPlayer::Effect::recordingStop);
    m_panel->viewModel().setState(RecordingState::processing());
    co_await process(m_run);
}

QCoro::Task<void> OnboardingRecordingManager::process(quint64 run)
{
    const QPointer<OnboardingRecordingManager> self(this);
    // After each wait: only while the manager exists and no newer run has begun.
    const auto current = [&self, run] { return self && self->m_run == run; };
    // Whichever way the run ends (an outdated run and an unexpected failure included), the mark it
    // set goes with it.
    const auto clearMark = qScopeGuard([self, run] {
        if (self)
            self->clearOnboardingMark(run);
    });

    std::optional<CapturedAudio> captured = m_recorder->stopCapture();
    if (!captured) {
        finish(run, State::error(localized("錄音失敗")));
        co_return;
    }

    CancellationToken cancellation;
    m_processing = cancellation;

    // Encoding, off the GUI thread. Awaited first, read after: GCC 12 destroys a temporary twice in
    // `T x = co_await QtConcurrent::run(...)`.
    std::shared_ptr<DictationRecorder> recorder = m_recorder;
    QFuture<AudioEncodeOutcome> encoding =
        QtConcurrent::run([recorder, audio = std::move(*captured)] { return recorder->encode(audio); });
    AudioEncodeOutcome encoded = AudioEncodeOutcome::encodingFailed();
    try {
        co_await encoding;
        encoded = encoding.result();
    } catch (const std::exception& error) {
        qCWarning(lcOnboardingRecording).noquote() << QStringLiteral("Encoding failed: %1").arg(describe(error));
    }
    if (!current())
        co_return;
    switch (encoded.kind) {
    case AudioEncodeOutcome::Kind::noSpeech: self->finish(run, State::error(localized("沒有偵測到語音"))); co_return;
    case AudioEncodeOutcome::Kind::encodingFailed: self->finish(run, State::error(localized("錄音失敗"))); co_return;
    case AudioEncodeOutcome::Kind::success: break;
    }
    const QByteArray sttData = encoded.result.sttData;
    qCInfo(lcOnboardingRecording).noquote() << QStringLiteral("Audio encoded: %1 bytes").arg(sttData.size());

    self->markOnboarding(run);

    // The user's vocabulary, when the flow handed over the store.
    std::optional<QString> prompt;
    QStringList userWords;
    QList<VocabularyGroup> groups;
    if (ModelContext* context = self->m_modelContext) {
        prompt = co_await Glossary::glossaryPromptLine(*context);
        if (!current())
            co_return;
        userWords = Glossary::fetchUserWords(*context);
        groups = co_await Glossary::groupedVocabulary(*context);
        if (!current())
            co_return;
    }

    const QString speechLanguage = SettingsKeys::speechLanguage.value();
    const QString transcriptionLanguage = speechLanguage.left(2);

    std::optional<TranscriptionResult> result;
    try {
        result = co_await self->m_transcriptionService.transcribe(sttData, transcriptionLanguage, prompt, userWords,
                                                                  cancellation);
    } catch (const std::exception& error) {
        if (current())
            qCWarning(lcOnboardingRecording).noquote() << QStringLiteral("STT failed: %1").arg(describe(error));
    }
    if (!current())
        co_return;
    if (!result) {
        self->finish(run, State::error(localized("語音辨識失敗")));
        co_return;
    }
    const QString transcript = result->text;
    if (transcript.trimmed().isEmpty()) {
        self->finish(run, State::error(localized("沒有偵測到語音")));
        co_return;
    }

    const QString polishLanguage = speechLanguage.startsWith(QStringLiteral("zh")) ? defaultSpeechLanguage : speechLanguage;
    std::optional<QString> polished;
    try {
        PolishOutput output;
        output = co_await self->m_polishService.polish(transcript, polishLanguage, std::nullopt, std::nullopt,
                                                       std::nullopt, groups, cancellation);
        polished = output.text;
    } catch (const std::exception& error) {
        if (current())
            qCWarning(lcOnboardingRecording).noquote()
                << QStringLiteral("Polish failed, using raw transcript: %1").arg(describe(error));
    }
    if (!current())
        co_return;
    if (!polished) {
        self->finish(run, State::completed(transcript));
        co_return;
    }
    self->finish(run, State::completed(*polished));
    qCInfo(lcOnboardingRecording).noquote()
        << QStringLiteral("Onboarding practice completed: %1").arg(redacted(Graphemes::prefix(*polished, loggedTextLength)));
}

void OnboardingRecordingManager::finish(quint64 run, const State& state)
{
    // The mark goes before anyone sees the end.
    clearOnboardingMark(run);
    if (run != m_run)
        return;
    m_processing.reset();
    m_panel->hide(true);
    setState(state);
}

void OnboardingRecordingManager::markOnboarding(quint64 run)
{
    m_markHolder = run;
    m_client->setIsOnboarding(true);
}

void OnboardingRecordingManager::clearOnboardingMark(quint64 run)
{
    // A newer run may hold it by now: that run clears it at its own end.
    if (m_markHolder != run)
        return;
    m_markHolder = 0;
    m_client->setIsOnboarding(false);
}

// MARK: - Cancel

void OnboardingRecordingManager::cancel()
{
    if (m_state.is(State::Kind::recording)) {
        m_recorder->stopCapture();
        m_panel->hide(true);
    }
    setState(State::idle());
}

// MARK: - Helpers

void OnboardingRecordingManager::play(SoundEffectPlayer::Effect effect)
{
    if (SettingsKeys::enableSoundEffects.value())
        m_playSound(effect);
}

void OnboardingRecordingManager::setState(const State& state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

} // namespace vantu
