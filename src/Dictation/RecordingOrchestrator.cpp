#include "Dictation/RecordingOrchestrator.h"

#include "Audio/AudioDeviceManager.h"
#include "Audio/AudioStreamHub.h"
#include "Audio/SystemVolume.h"
#include "Dictation/BrowserURLDetector.h"
#include "Dictation/ClipboardInserter.h"
#include "Dictation/DictationRecorder.h"
#include "Dictation/EscapeKeyMonitor.h"
#include "Dictation/Glossary.h"
#include "Dictation/Graphemes.h"
#include "Dictation/IndicatorPanel.h"
#include "Dictation/MicrophoneRecorder.h"
#include "Dictation/OutputValidator.h"
#include "Dictation/PasteboardSnapshot.h"
#include "Dictation/PermissionManager.h"
#include "Dictation/PolishPrompts.h"
#include "Dictation/ScreenOCR.h"
#include "Dictation/TextInsertionManager.h"
#include "Dictation/TranscriptPlausibility.h"
#include "Dictation/UpdateGate.h"
#include "Foundation/Clock.h"
#include "Foundation/DetachedTask.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Foundation/VantuError.h"
#include "Localization/Localized.h"
#include "Localization/SpeechLanguage.h"
#include "Models/DictationMode.h"
#include "Models/DictationRecord.h"
#include "Models/ModelContext.h"
#include "Models/Predicate.h"
#include "Platform/DesktopQueue.h"
#include "Platform/Pasteboard.h"
#include "Platform/PermissionProbe.h"
#include "Service/AuthManager.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>

#include <algorithm>

// The orchestrator's log category is shared with the transcript plausibility filter, which decides
// on its behalf; it is defined there.
VANTU_DECLARE_LOGGING_CATEGORY(lcOrchestrator)

namespace vantu {

namespace {

const QString defaultLocale = QStringLiteral("zh-TW");

// "appBinding(\"com.example\")": the case name followed by its values in parentheses.
QString describe(const ModeResolver::MatchReason& reason)
{
    const auto quoted = [](const QString& value) { return u'"' + value + u'"'; };
    switch (reason.kind) {
    case ModeResolver::MatchReason::Kind::urlAndAppBinding:
        return QStringLiteral("urlAndAppBinding(%1, %2)").arg(quoted(reason.url), quoted(reason.app));
    case ModeResolver::MatchReason::Kind::urlBinding: return QStringLiteral("urlBinding(%1)").arg(quoted(reason.url));
    case ModeResolver::MatchReason::Kind::appBinding: return QStringLiteral("appBinding(%1)").arg(quoted(reason.app));
    case ModeResolver::MatchReason::Kind::defaultMode: return QStringLiteral("defaultMode");
    }
    return {};
}

} // namespace

RecordingOrchestrator::RecordingOrchestrator(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , m_panel(std::move(collaborators.panel))
    , m_recorder(collaborators.recorder ? std::move(collaborators.recorder) : std::make_shared<MicrophoneRecorder>())
    , m_client(collaborators.client)
    , m_auth(collaborators.auth ? collaborators.auth : &AuthManager::shared())
    , m_playSound(collaborators.playSound ? std::move(collaborators.playSound) : &SoundEffectPlayer::play)
    , m_transcriptionService(m_client)
    , m_polishService(m_client)
    , m_pipeline(m_recorder, m_transcriptionService, m_polishService, *m_auth)
{
    Q_ASSERT(m_panel);
}

RecordingOrchestrator::~RecordingOrchestrator()
{
    // The hotkey monitor outlives us: leave no handler behind.
    if (EscapeKeyMonitor* monitor = hotkeyMonitor())
        monitor->setOnEscPressed({});
}

void RecordingOrchestrator::setNeighbours(Neighbours neighbours)
{
    m_neighbours = std::move(neighbours);
}

void RecordingOrchestrator::setModelContext(ModelContext* context)
{
    if (m_modelContext == context)
        return;
    m_modelContext = context;
    Q_EMIT modelContextChanged();
}

// MARK: - Set-up

void RecordingOrchestrator::setup()
{
    QPointer<RecordingOrchestrator> self(this);
    IndicatorViewModel& model = m_panel->viewModel();
    model.setOnCancel([self] {
        if (self)
            self->post([self] { self->cancel(); });
    });
    model.setOnConfirm([self] {
        if (self)
            self->post([self] { self->runTask(self->toggleRecordingAsync(), QStringLiteral("toggle")); });
    });
    m_panel->setModeListProvider([self] {
        return self ? self->availableModes() : QList<std::shared_ptr<DictationMode>>();
    });
    m_panel->setOnModeSelected([self](std::shared_ptr<DictationMode> mode) {
        if (self)
            self->post([self, mode] { self->applyManualOverride(mode); });
    });
    m_panel->setOnAutoModeRequested([self] {
        if (self)
            self->post([self] { self->clearManualOverride(); });
    });
    m_panel->prewarm();
    ScreenOCR::prepareRecognition();
    m_panel->setPeakLevelProvider([] { return AudioStreamHub::shared().consumePeakLevel(); });
    m_panel->setOnPromptDismissed([self] {
        if (self)
            self->handlePromptDismissed();
    });
    NotificationCenter::defaultCenter().addObserver(AudioDeviceManager::devicesDidChangeNotification, this,
                                                    [self](const Notification&) {
                                                        if (self)
                                                            self->post([self] { self->handleMicrophoneChange(); });
                                                    });
}

// MARK: - Toggle

void RecordingOrchestrator::toggleRecording()
{
    switch (m_state.kind()) {
    case RecordingState::Kind::idle:
    case RecordingState::Kind::error: startRecording(); return;
    case RecordingState::Kind::prompt:
        if (m_isBlockingPrompt) {
            m_panel->shake();
            return;
        }
        m_panel->hide(false);
        setState(RecordingState::idle());
        startRecording();
        return;
    case RecordingState::Kind::recording:
        // A stop already asked for in this turn is still to run: one stop per dictation.
        if (m_processingTask)
            return;
        startStop();
        return;
    case RecordingState::Kind::processing: return;
    }
}

QCoro::Task<void> RecordingOrchestrator::toggleRecordingAsync()
{
    switch (m_state.kind()) {
    case RecordingState::Kind::idle:
    case RecordingState::Kind::error: co_await startRecordingAsync(); co_return;
    case RecordingState::Kind::prompt:
        if (m_isBlockingPrompt) {
            m_panel->shake();
            co_return;
        }
        m_panel->hide(false);
        setState(RecordingState::idle());
        co_await startRecordingAsync();
        co_return;
    case RecordingState::Kind::recording: {
        if (m_processingTask)
            co_return;
        const ProcessingTask task = beginProcessingTask();
        co_await runProcessingTask(m_serial, task);
        co_return;
    }
    case RecordingState::Kind::processing: co_return;
    }
}

// MARK: - Start

RecordingOrchestrator::StartDecision RecordingOrchestrator::checkStart(bool refreshProfile)
{
    if (!SettingsKeys::onboardingCompleted.value())
        return StartDecision::refused;
    if (m_neighbours.updates && m_neighbours.updates->isUpdateRequired()) {
        showUpdatePrompt();
        return StartDecision::refused;
    }
    if (refreshProfile)
        m_auth->refreshProfileIfStale();
    if (!m_auth->isAuthenticated()) {
        qCWarning(lcOrchestrator) << "Not authenticated";
        showSignInPrompt();
        return StartDecision::refused;
    }
    switch (PermissionProbe::shared().microphoneAuthorizationStatus()) {
    case AuthorizationStatus::notDetermined: return StartDecision::askForMicrophone;
    case AuthorizationStatus::authorized: return StartDecision::proceed;
    case AuthorizationStatus::denied:
    case AuthorizationStatus::restricted: break;
    }
    refuseMicrophone();
    return StartDecision::refused;
}

void RecordingOrchestrator::refuseMicrophone()
{
    setState(RecordingState::error(localized("麥克風權限未授予")));
}

void RecordingOrchestrator::startRecording()
{
    switch (checkStart(true)) {
    case StartDecision::refused: return;
    case StartDecision::askForMicrophone: {
        QPointer<RecordingOrchestrator> self(this);
        post([self] { self->runTask(self->startRecordingAsync(), QStringLiteral("start")); });
        return;
    }
    case StartDecision::proceed: break;
    }
    startProper();
    const quint64 serial = m_serial;
    QPointer<RecordingOrchestrator> self(this);
    post([self, serial] { self->runTask(self->beginCapture(serial), QStringLiteral("captureStart")); });
}

QCoro::Task<void> RecordingOrchestrator::startRecordingAsync()
{
    QPointer<RecordingOrchestrator> self(this);
    const StartDecision decision = checkStart(false);
    if (decision == StartDecision::refused)
        co_return;
    if (decision == StartDecision::askForMicrophone) {
        const bool granted = co_await PermissionManager::shared().requestMicrophoneAccess();
        // Another start may have run while the user was answering.
        if (!self || !(self->m_state.is(RecordingState::Kind::idle) || self->m_state.is(RecordingState::Kind::error)))
            co_return;
        if (!granted) {
            self->refuseMicrophone();
            co_return;
        }
    }
    self->startProper();
    co_await self->beginCapture(self->m_serial);
}

void RecordingOrchestrator::startProper()
{
    ++m_serial;
    setTranscript(QString());
    setPolishedText(QString());
    setState(RecordingState::recording());
    // The application in front is asked on the desktop queue once the capture has begun: the
    // indicator, the sound and the capture never wait for it. A hand-picked mode is known now; an
    // automatic one follows when the application (and then its address) arrives.
    setActiveApp(std::nullopt);

    setResolvedMode(std::nullopt);
    if (std::shared_ptr<DictationMode> manual = currentManualOverride())
        setResolvedMode(ModeResolver::Result{manual, ModeResolver::MatchReason::defaultMode()});

    m_panel->viewModel().setModeIsManualOverride(m_manualOverrideMode != nullptr);
    m_panel->updateState(m_state, resolvedModeName(), 0);
    m_panel->showRecording();
    play(SoundEffectPlayer::Effect::recordingStart);
    installEscapeHandler();
}

std::shared_ptr<DictationMode> RecordingOrchestrator::currentManualOverride()
{
    if (!m_manualOverrideMode || !m_modelContext)
        return m_manualOverrideMode;
    // Read afresh: the mode may have been edited, disabled or deleted since it was picked.
    std::shared_ptr<DictationMode> mode;
    try {
        FetchDescriptor descriptor;
        descriptor.predicate = Predicate::equal(QStringLiteral("id"), *m_manualOverrideModeID);
        descriptor.fetchLimit = 1;
        const auto modes = m_modelContext->fetch<DictationMode>(descriptor);
        if (!modes.isEmpty())
            mode = modes.first();
    } catch (const std::exception& error) {
        qCWarning(lcOrchestrator).noquote() << QStringLiteral("Failed to read the hand-picked mode: %1").arg(describe(error));
    }
    if (!mode || !mode->isEnabled()) {
        qCInfo(lcOrchestrator) << "Manual mode override dropped: the mode was deleted or disabled";
        setManualOverrideMode(nullptr);
        return nullptr;
    }
    setManualOverrideMode(mode);
    return mode;
}

QCoro::Task<void> RecordingOrchestrator::beginCapture(quint64 serial)
{
    // A cancel (or any reset) between the start and this step ends the dictation before it records.
    if (serial != m_serial || !m_state.is(RecordingState::Kind::recording))
        co_return;
    QPointer<RecordingOrchestrator> self(this);
    m_recorder->startCapture();
    setRecordingStartTime(Clock::shared().now());
    SystemVolume::lowerForRecording();
    qCInfo(lcOrchestrator) << "Recording started";

    // Assigned, not initialised, from the await: GCC 12 destroys a temporary twice in `T x = co_await`.
    std::optional<ActiveApp> app;
    app = co_await ActiveApp::detectFrontmost();
    if (!self || serial != self->m_serial)
        co_return;
    self->setActiveApp(app);
    self->resolveDetectedMode();
    if (app && BrowserURLDetector::isBrowser(app->bundleID)) {
        std::optional<QString> address;
        address = co_await ActiveApp::detectBrowserURL(app->bundleID);
        if (!self || serial != self->m_serial)
            co_return;
        app->browserURL = address;
        self->setActiveApp(app);
        self->resolveDetectedMode();
    }

    if (app) {
        app->recordScreenOCRUsage();
        qCInfo(lcOrchestrator).noquote() << QStringLiteral("Active app — %1 | bundleID: %2 | browserURL: %3")
                                                .arg(app->displayName, app->bundleID,
                                                     app->browserURL ? redacted(*app->browserURL) : QStringLiteral("nil"));
    } else {
        qCWarning(lcOrchestrator) << "Active app detection failed — no frontmost app found";
    }
    if (self->m_resolvedMode && self->m_resolvedMode->mode) {
        qCInfo(lcOrchestrator).noquote()
            << QStringLiteral("Mode resolved: %1 (reason: %2)")
                   .arg(self->m_resolvedMode->mode->name(), describe(self->m_resolvedMode->matchReason));
    }

    const QString appName = app ? app->displayName : QStringLiteral("unknown");
    if (!SettingsKeys::screenContextEnabled.value()) {
        qCInfo(lcOrchestrator).noquote() << QStringLiteral("Screen context disabled | App: %1").arg(appName);
        co_return;
    }
    qCInfo(lcOrchestrator) << "Screen context enabled, capturing OCR...";
    std::optional<QString> text;
    if (app) {
        text = co_await ScreenOCR::captureText(*app);
        // The answer belongs to its own dictation only.
        if (!self || serial != self->m_serial)
            co_return;
        self->setScreenContext(text);
    }
    qCInfo(lcOrchestrator).noquote() << QStringLiteral("Screen context: %1 | App: %2")
                                            .arg(text ? QStringLiteral("%1 chars").arg(Graphemes::count(*text)) : QStringLiteral("nil"),
                                                 appName);
}

// MARK: - Stop

RecordingOrchestrator::ProcessingTask RecordingOrchestrator::beginProcessingTask()
{
    ProcessingTask task{++m_nextTaskID, CancellationToken()};
    setProcessingTask(task);
    return task;
}

void RecordingOrchestrator::startStop()
{
    const ProcessingTask task = beginProcessingTask();
    const quint64 serial = m_serial;
    QPointer<RecordingOrchestrator> self(this);
    post([self, serial, task] { self->runTask(self->runProcessingTask(serial, task), QStringLiteral("stop")); });
}

QCoro::Task<void> RecordingOrchestrator::runProcessingTask(quint64 serial, ProcessingTask task)
{
    QPointer<RecordingOrchestrator> self(this);
    const quint64 taskID = task.id;
    // Made before it is awaited: GCC 12 can destroy the temporaries of a co_await expression twice.
    QCoro::Task<void> run = supervised(
        stopRecording(serial, task.cancellation),
        [self, taskID] {
            if (self)
                self->recoverProcessing(taskID);
        },
        QStringLiteral("RecordingOrchestrator.processing"), &lcOrchestrator);
    co_await std::move(run);
    if (self)
        self->endProcessingTask(taskID);
}

void RecordingOrchestrator::endProcessingTask(quint64 id)
{
    if (m_processingTask && m_processingTask->id == id)
        setProcessingTask(std::nullopt);
    showPendingAccessibilityPrompt();
}

QCoro::Task<void> RecordingOrchestrator::stopRecording(quint64 serial, CancellationToken cancellation)
{
    if (!isCurrent(serial, cancellation))
        co_return;
    std::optional<CapturedAudio> captured = m_recorder->stopCapture();
    setState(RecordingState::processing());
    m_panel->updateState(m_state, resolvedModeName(), 0);
    SystemVolume::restoreAfterRecording();
    play(SoundEffectPlayer::Effect::recordingStop);
    const double duration = m_recordingStartTime
        ? double(m_recordingStartTime->msecsTo(Clock::shared().now())) / 1000.0
        : 0.0;

    if (!captured) {
        qCWarning(lcOrchestrator) << "No audio data captured";
        discard();
        co_return;
    }
    if (duration < minimumDuration) {
        qCInfo(lcOrchestrator).noquote()
            << QStringLiteral("Accidental tap (%1s < 0.3s), discarding").arg(QString::number(duration, 'f', 2));
        discard();
        co_return;
    }
    co_await processRecording(std::move(*captured), duration, serial, std::move(cancellation));
}

// MARK: - Processing

QCoro::Task<void> RecordingOrchestrator::processRecording(CapturedAudio captured, double duration, quint64 serial,
                                                          CancellationToken cancellation)
{
    QPointer<RecordingOrchestrator> self(this);
    DictationPipeline::Input input;
    input.captured = std::move(captured);
    input.duration = duration;
    // The mode as it is now: a mode picked during the recording applies, and one deleted during
    // processing is no longer read.
    if (m_resolvedMode && m_resolvedMode->mode) {
        const DictationMode& resolved = *m_resolvedMode->mode;
        input.mode = DictationPipeline::ModeParameters{resolved.name(), resolved.languageCode(),
                                                       resolved.outputLanguage(), resolved.customInstructions()};
    }
    if (m_activeApp)
        input.sourceApp = m_activeApp->displayName;
    input.modelContext = m_modelContext;
    input.cancellation = cancellation;
    input.isCurrent = [self, serial, cancellation] { return self && self->isCurrent(serial, cancellation); };
    // Read when the polish is prepared: the screen text may arrive during the processing.
    input.screenContext = [self] { return self ? self->m_screenContext : std::nullopt; };
    input.transcriptArrived = [self](const QString& transcript) {
        if (self)
            self->setTranscript(transcript);
    };

    QCoro::Task<DictationPipeline::Outcome> run = m_pipeline.run(std::move(input));
    DictationPipeline::Outcome outcome;
    outcome = co_await std::move(run);
    if (!self || !self->isCurrent(serial, cancellation))
        co_return;
    switch (outcome.kind) {
    case DictationPipeline::Outcome::Kind::abandoned: co_return;
    case DictationPipeline::Outcome::Kind::discarded: discard(); co_return;
    case DictationPipeline::Outcome::Kind::failed: showError(outcome.error); co_return;
    case DictationPipeline::Outcome::Kind::text: break;
    }
    setPolishedText(outcome.text);
    co_await insertText(outcome.text);
}

QCoro::Task<void> RecordingOrchestrator::insertText(QString text)
{
    QPointer<RecordingOrchestrator> self(this);
    const quint64 serial = m_serial;
    // Asked on the desktop queue: the application in front, compared by its identifier (its
    // browser address is not asked again), and whether its focused element takes text.
    struct PasteTarget {
        std::optional<ActiveApp> app;
        FocusCheckResult focus;
    };
    QFuture<PasteTarget> asked = DesktopQueue::shared().run([] {
        return PasteTarget{ActiveApp::frontmost(), TextInsertionManager::focusedElementIsTextInput()};
    });
    co_await asked;
    // A cancel while the desktop was asked ends the dictation without a paste.
    if (!self || serial != self->m_serial)
        co_return;
    const PasteTarget target = asked.result();
    const std::optional<ActiveApp>& now = target.app;
    const FocusCheckResult& focus = target.focus;
    const QString receiver = now ? now->bundleID : QString();

    if (m_activeApp && (!now || now->bundleID != m_activeApp->bundleID)) {
        qCWarning(lcOrchestrator).noquote() << QStringLiteral("Frontmost app changed: %1 → %2, showing fallback")
                                                   .arg(m_activeApp->displayName, now ? now->displayName : QStringLiteral("?"));
        resetSession();
        showCopyFallback(text);
        co_return;
    }
    // The user's clipboard is read before the text replaces it; another application's clipboard
    // answers off the GUI thread.
    PasteboardSnapshot snapshot;
    snapshot = co_await PasteboardSnapshot::captureAsync(Pasteboard::general());
    if (!self || serial != self->m_serial)
        co_return;
    switch (focus.kind) {
    case FocusCheckResult::Kind::textInput:
    case FocusCheckResult::Kind::noFocusedElement:
    {
        m_panel->hide(true);
        QFuture<ClipboardInserter::Outcome> pasted = ClipboardInserter::insert(text, receiver, std::move(snapshot));
        co_await pasted;
        // A cancel or a new dictation while the paste ran takes its place.
        if (!self || serial != self->m_serial)
            co_return;
        if (pasted.result() == ClipboardInserter::Outcome::notDelivered) {
            qCWarning(lcOrchestrator) << "Paste not delivered, showing fallback";
            resetSession();
            showCopyFallback(text);
            co_return;
        }
        qCInfo(lcOrchestrator) << "Flow complete";
        resetSession();
        setState(RecordingState::idle());
        m_panel->hide(true);
        co_return;
    }
    case FocusCheckResult::Kind::notTextInput:
        // Tried all the same (some fields take text without saying so); the prompt shows either way.
        ClipboardInserter::insert(text, receiver, std::move(snapshot));
        qCWarning(lcOrchestrator).noquote()
            << QStringLiteral("Focused element '%1' is not a text input, showing fallback").arg(focus.role);
        resetSession();
        showCopyFallback(text);
        co_return;
    }
}

bool RecordingOrchestrator::isCurrent(quint64 serial, const CancellationToken& cancellation) const
{
    return serial == m_serial && !cancellation.isCancelled();
}

void RecordingOrchestrator::discard()
{
    resetSession();
    setState(RecordingState::idle());
    m_panel->hide(true);
}

// MARK: - Cancel, reset, error

void RecordingOrchestrator::cancel()
{
    switch (m_state.kind()) {
    case RecordingState::Kind::recording:
        m_recorder->stopCapture();
        qCInfo(lcOrchestrator) << "Recording cancelled by user";
        discard();
        return;
    case RecordingState::Kind::processing:
        if (m_processingTask)
            m_processingTask->cancellation.cancel();
        setProcessingTask(std::nullopt);
        qCInfo(lcOrchestrator) << "Processing cancelled by user";
        discard();
        showPendingAccessibilityPrompt();
        return;
    case RecordingState::Kind::idle:
    case RecordingState::Kind::error:
    case RecordingState::Kind::prompt: return;
    }
}

void RecordingOrchestrator::resetSession()
{
    setIsBlockingPrompt(false);
    SystemVolume::restoreAfterRecording();
    setScreenContext(std::nullopt);
    setActiveApp(std::nullopt);
    setResolvedMode(std::nullopt);
    if (EscapeKeyMonitor* monitor = hotkeyMonitor())
        monitor->setOnEscPressed({});
    // Whatever is still under way for the dictation that ends here no longer touches this object.
    ++m_serial;
}

void RecordingOrchestrator::installEscapeHandler()
{
    EscapeKeyMonitor* monitor = hotkeyMonitor();
    if (!monitor)
        return;
    QPointer<RecordingOrchestrator> self(this);
    monitor->setOnEscPressed([self] {
        if (self)
            self->post([self] { self->cancel(); });
    });
}

void RecordingOrchestrator::showError(const QString& message)
{
    resetSession();
    setState(RecordingState::error(message));
    play(SoundEffectPlayer::Effect::error);
    m_panel->showError(message);
}

// MARK: - Unexpected failures

void RecordingOrchestrator::runTask(QCoro::Task<void> task, const QString& name)
{
    QPointer<RecordingOrchestrator> self(this);
    const quint64 serial = m_serial;
    runDetached(
        std::move(task),
        [self, serial] {
            if (self)
                self->recoverFromFailure(serial);
        },
        QStringLiteral("RecordingOrchestrator.") + name, &lcOrchestrator);
}

void RecordingOrchestrator::recoverFromFailure(quint64 serial)
{
    // A dictation that has ended since (cancelled, discarded, replaced) keeps its end.
    if (serial == m_serial)
        failDictation();
}

void RecordingOrchestrator::recoverProcessing(quint64 taskID)
{
    // A processing task that was cancelled meanwhile is over for the user already.
    if (m_processingTask && m_processingTask->id == taskID)
        failDictation();
}

void RecordingOrchestrator::failDictation()
{
    if (m_state.is(RecordingState::Kind::recording)) {
        try {
            m_recorder->stopCapture();
        } catch (const std::exception& error) {
            // The error is shown all the same: the user must not be left with a dictation that hangs.
            qCWarning(lcOrchestrator).noquote() << QStringLiteral("Failed to stop the capture: %1").arg(describe(error));
        }
    }
    if (m_processingTask) {
        m_processingTask->cancellation.cancel();
        setProcessingTask(std::nullopt);
    }
    showError(localized("發生未預期的錯誤，請再試一次"));
}

// MARK: - Prompts

void RecordingOrchestrator::showPrompt(const QString& title, const QString& message, const QString& actionLabel,
                                       bool blocking, std::function<void()> action)
{
    // One prompt at a time: the one on screen is dismissed first, as the user would close it.
    if (m_state.is(RecordingState::Kind::prompt))
        m_panel->hide(false);
    setIsBlockingPrompt(blocking);
    setState(RecordingState::prompt(title, message, actionLabel));
    m_panel->showPrompt(title, message, actionLabel, std::move(action), std::nullopt, {});
}

void RecordingOrchestrator::showAccessibilityPrompt()
{
    switch (m_state.kind()) {
    case RecordingState::Kind::recording:
        // The shortcut no longer works: end this dictation as a cancel would, then ask.
        cancel();
        break;
    case RecordingState::Kind::processing:
        // Let the run finish first; it would otherwise end in a prompt of its own or overwrite this one.
        m_accessibilityPromptPending = true;
        return;
    default: break;
    }
    m_accessibilityPromptPending = false;
    showPrompt(localized("需要輔助使用權限"), localized("快捷鍵與文字插入需要此權限"), localized("前往設定"), true,
               // The desktop has no request dialog of its own: the check is all there is to ask.
               [] { PermissionProbe::shared().isAccessibilityTrusted(); });
}

void RecordingOrchestrator::showPendingAccessibilityPrompt()
{
    // A run that ended in the copy prompt keeps it until the user is done with it.
    if (m_accessibilityPromptPending && !m_state.is(RecordingState::Kind::processing)
        && !m_state.is(RecordingState::Kind::prompt))
        showAccessibilityPrompt();
}

void RecordingOrchestrator::showSignInPrompt()
{
    AuthManager* auth = m_auth;
    showPrompt(localized("請先登入"), localized("登入以使用語音輸入功能"), localized("登入"), true,
               [auth] { auth->signIn(false); });
}

void RecordingOrchestrator::showUpdatePrompt()
{
    UpdateGate* updates = m_neighbours.updates;
    if (updates && updates->isReadyToInstall()) {
        showPrompt(localized("需要重新啟動"), localized("新版本已準備好，重新啟動即可完成更新"), localized("重新啟動"), true,
                   [updates] { updates->installAndRelaunch(); });
        return;
    }
    if (updates)
        updates->checkInBackground();
    QPointer<RecordingOrchestrator> self(this);
    showPrompt(localized("需要更新"), localized("正在準備更新⋯"), localized("更新"), true, [self] {
        if (self && self->m_neighbours.showMainWindow)
            self->m_neighbours.showMainWindow();
    });
}

void RecordingOrchestrator::showCopyFallback(const QString& text)
{
    showPrompt(localized("複製最後的轉錄"), text, localized("複製"), false, [text] { copyTextToPasteboard(text); });
}

void RecordingOrchestrator::handlePromptDismissed()
{
    setIsBlockingPrompt(false);
    setState(RecordingState::idle());
    if (m_accessibilityPromptPending) {
        QPointer<RecordingOrchestrator> self(this);
        post([self] { self->showPendingAccessibilityPrompt(); });
    }
}

void RecordingOrchestrator::copyTextToPasteboard(const QString& text)
{
    Pasteboard& pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.writeItem({{QString::fromLatin1(ClipboardInserter::plainTextType), text.toUtf8()}});
}

// MARK: - Mode menu and microphone

QList<std::shared_ptr<DictationMode>> RecordingOrchestrator::availableModes() const
{
    if (!m_modelContext)
        return {};
    QList<std::shared_ptr<DictationMode>> modes;
    try {
        modes = m_modelContext->fetch<DictationMode>();
    } catch (const std::exception& error) {
        qCWarning(lcOrchestrator).noquote() << QStringLiteral("Failed to read the modes: %1").arg(describe(error));
        return {};
    }
    modes.removeIf([](const std::shared_ptr<DictationMode>& mode) { return !mode->isEnabled(); });
    std::stable_sort(modes.begin(), modes.end(),
                     [](const auto& a, const auto& b) { return a->sortOrder() < b->sortOrder(); });
    return modes;
}

void RecordingOrchestrator::applyManualOverride(const std::shared_ptr<DictationMode>& mode)
{
    if (!mode)
        return;
    setManualOverrideMode(mode);
    setResolvedMode(ModeResolver::Result{mode, ModeResolver::MatchReason::defaultMode()});
    IndicatorViewModel& model = m_panel->viewModel();
    model.setModeIsManualOverride(true);
    model.setModeName(mode->name());
    // Anything but a stored Boolean keeps the label pinned.
    const QVariant pinned = UserDefaults::standard().object(SettingsKeys::showIndicatorModeLabel.key());
    model.revealModeLabel(pinned.typeId() == QMetaType::Bool ? pinned.toBool() : true);
    qCInfo(lcOrchestrator).noquote() << QStringLiteral("Manual mode override applied: %1").arg(mode->name());
}

void RecordingOrchestrator::resolveDetectedMode()
{
    // Only while recording: the stop has taken the mode's parameters already. A hand-picked mode
    // stays in force.
    if (!m_state.is(RecordingState::Kind::recording) || m_manualOverrideMode)
        return;
    if (m_modelContext && m_activeApp)
        setResolvedMode(ModeResolver::resolve(m_activeApp->bundleID, m_activeApp->browserURL, *m_modelContext));
    else
        setResolvedMode(std::nullopt);
    m_panel->viewModel().setModeName(resolvedModeName());
}

void RecordingOrchestrator::clearManualOverride()
{
    setManualOverrideMode(nullptr);
    if (m_state.is(RecordingState::Kind::recording) && m_modelContext && m_activeApp) {
        setResolvedMode(ModeResolver::resolve(m_activeApp->bundleID, m_activeApp->browserURL, *m_modelContext));
        m_panel->viewModel().setModeName(resolvedModeName());
    }
    m_panel->viewModel().setModeIsManualOverride(false);
    qCInfo(lcOrchestrator) << "Manual mode override cleared, back to auto-resolve";
}

void RecordingOrchestrator::handleMicrophoneChange()
{
    if (!m_state.is(RecordingState::Kind::recording))
        return;
    const QString name = AudioDeviceManager::deviceName(AudioDeviceManager::effectiveInputDeviceID())
                             .value_or(QStringLiteral("Unknown"));
    IndicatorViewModel& model = m_panel->viewModel();
    const std::optional<QString> old = model.microphoneName();
    if (old && *old == name)
        return;
    model.setMicrophoneName(name);
    model.setIsBluetoothMicrophone(AudioDeviceManager::isBluetooth(AudioDeviceManager::effectiveInputDeviceID()));
    model.revealMicLabel(SettingsKeys::showIndicatorMicLabel.value());
    qCInfo(lcOrchestrator).noquote()
        << QStringLiteral("Mic device changed: %1 → %2").arg(old.value_or(QStringLiteral("nil")), name);
}

// MARK: - Helpers

void RecordingOrchestrator::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void RecordingOrchestrator::play(SoundEffectPlayer::Effect effect)
{
    m_playSound(effect);
}

EscapeKeyMonitor* RecordingOrchestrator::hotkeyMonitor() const
{
    return m_neighbours.hotkeyMonitor ? m_neighbours.hotkeyMonitor() : nullptr;
}

std::optional<QString> RecordingOrchestrator::resolvedModeName() const
{
    if (m_resolvedMode && m_resolvedMode->mode)
        return m_resolvedMode->mode->name();
    return std::nullopt;
}

// MARK: - Observable fields

void RecordingOrchestrator::setState(const RecordingState& state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void RecordingOrchestrator::setTranscript(const QString& text)
{
    if (text == m_transcript)
        return;
    m_transcript = text;
    Q_EMIT transcriptChanged();
}

void RecordingOrchestrator::setPolishedText(const QString& text)
{
    if (text == m_polishedText)
        return;
    m_polishedText = text;
    Q_EMIT polishedTextChanged();
}

void RecordingOrchestrator::setIsBlockingPrompt(bool blocking)
{
    if (blocking == m_isBlockingPrompt)
        return;
    m_isBlockingPrompt = blocking;
    Q_EMIT isBlockingPromptChanged();
}

void RecordingOrchestrator::setRecordingStartTime(const QDateTime& time)
{
    if (m_recordingStartTime == time)
        return;
    m_recordingStartTime = time;
    Q_EMIT recordingStartTimeChanged();
}

void RecordingOrchestrator::setScreenContext(const std::optional<QString>& text)
{
    if (m_screenContext == text)
        return;
    m_screenContext = text;
    Q_EMIT screenContextChanged();
}

void RecordingOrchestrator::setActiveApp(const std::optional<ActiveApp>& app)
{
    m_activeApp = app;
    Q_EMIT activeAppChanged();
}

void RecordingOrchestrator::setResolvedMode(const std::optional<ModeResolver::Result>& mode)
{
    m_resolvedMode = mode;
    Q_EMIT resolvedModeChanged();
}

void RecordingOrchestrator::setManualOverrideMode(const std::shared_ptr<DictationMode>& mode)
{
    const std::optional<QUuid> id = mode ? std::optional<QUuid>(mode->id()) : std::nullopt;
    if (m_manualOverrideMode == mode && m_manualOverrideModeID == id)
        return;
    m_manualOverrideMode = mode;
    m_manualOverrideModeID = id;
    Q_EMIT manualOverrideModeChanged();
}

void RecordingOrchestrator::setProcessingTask(const std::optional<ProcessingTask>& task)
{
    const bool same = task.has_value() == m_processingTask.has_value() && (!task || task->id == m_processingTask->id);
    if (same)
        return;
    m_processingTask = task;
    Q_EMIT processingTaskChanged();
}

} // namespace vantu
