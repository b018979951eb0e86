#include "Indicator/RecordingIndicatorPanel.h"

#include "Audio/AudioDeviceManager.h"
#include "Foundation/Clock.h"
#include "Foundation/SettingsKeys.h"
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Indicator/IndicatorChip.h"
#include "Indicator/IndicatorEasing.h"
#include "Indicator/IndicatorTooltip.h"
#include "Indicator/LocalizedRecordingIndicator.h"
#include "Indicator/MicrophoneLabel.h"
#include "Indicator/ModeLabel.h"
#include "Indicator/ProgressAnimation.h"
#include "Indicator/PromptPanel.h"
#include "Indicator/RecordingIndicatorView.h"
#include "Indicator/ScreenWithMouse.h"
#include "Indicator/SoundWaveNSView.h"
#include "Indicator/WindowShake.h"
#include "Localization/Localized.h"
#include "Models/DictationMode.h"
#include "Service/AuthManager.h"
#include "Widgets/SymbolProvider.h"
#include "Widgets/Theme.h"

#include <QEvent>
#include <QMenu>
#include <QRandomGenerator>
#include <QScreen>

namespace vantu {

namespace {

// Far outside every screen: where the window waits, unmapped, before its first display.
const QRect parkedFrame(-9999, -9999, RecordingIndicatorPanel::panelWidth, RecordingIndicatorPanel::panelHeight);

constexpr int menuIconSize = 16;

QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

RecordingIndicatorPanel::RecordingIndicatorPanel(std::function<void(SoundEffectPlayer::Effect)> playSound)
    : m_viewModel(std::make_unique<RecordingIndicatorViewModel>())
    , m_content(new LocalizedRecordingIndicator(m_viewModel.get(), this))
    , m_playSound(std::move(playSound))
    , m_levelTimer(Clock::shared().createTimer(this))
    , m_waveRevealWork(Clock::shared().createTimer(this))
    , m_dismissWork(Clock::shared().createTimer(this))
    , m_errorHideWork(Clock::shared().createTimer(this))
    , m_cardWork(Clock::shared().createTimer(this))
    , m_waveReveal(new ProgressAnimation(this))
    , m_shake(new WindowShake(this))
{
    setPalette(Theme::darkPalette());
    setAttribute(Qt::WA_MouseTracking); // the buttons and chips react to hovering
    setFixedSize(panelWidth, panelHeight);
    m_content->setGeometry(rect());
    setOpacity(0.0);

    for (Timer* work : {m_waveRevealWork, m_dismissWork, m_errorHideWork, m_cardWork})
        work->setSingleShot(true);
    connect(m_levelTimer, &Timer::timeout, this, &RecordingIndicatorPanel::levelTick);
    connect(m_waveRevealWork, &Timer::timeout, this,
            [this] { setWaveRevealed(true, waveUnfoldDuration, IndicatorEasing::easeOut()); });
    // The panel times the meter's unfolding: the view shows where the animation stands.
    m_content->view()->setRevealFollowsModel(false);
    connect(m_waveReveal, &ProgressAnimation::valueChanged, this, [this](double progress) {
        m_content->view()->setRevealProgress(progress);
        updateShape();
    });
    connect(m_dismissWork, &Timer::timeout, this,
            [this] { slideOut(geometry(), fadeDuration, IndicatorEasing::easeInOut()); });
    connect(m_errorHideWork, &Timer::timeout, this, [this] { hide(true); });
    connect(m_cardWork, &Timer::timeout, this, [this] {
        if (const std::function<void()> show = std::exchange(m_pendingCard, {}))
            show();
    });

    const QPointer<RecordingIndicatorPanel> self(this);
    m_viewModel->setOnModeLabelTap([self] {
        if (self)
            self->showModeMenu();
    });

    // Without a compositing manager the window is cut to what the view draws; the view lays itself
    // out on these changes (its own connections come first), and its chips and hints announce
    // their own moves, fades and appearances.
    using Model = RecordingIndicatorViewModel;
    for (const auto signal : {&Model::stateChanged, &Model::waveRevealedChanged, &Model::microphoneNameChanged,
                              &Model::isBluetoothMicrophoneChanged, &Model::modeNameChanged,
                              &Model::modeIsManualOverrideChanged, &Model::micLabelVisibleChanged,
                              &Model::modeLabelVisibleChanged})
        connect(m_viewModel.get(), signal, this, &RecordingIndicatorPanel::updateShape);
    watchForShapeChanges(m_content->view());
    updateShape();
}

RecordingIndicatorPanel::~RecordingIndicatorPanel()
{
    endSignInObservation();
    if (GlobalHotkeyMonitor* monitor = GlobalHotkeyMonitor::current())
        monitor->setOnEscPressed({});
    if (m_currentModeMenu)
        delete m_currentModeMenu;
    // The view reads the view model until it goes: it goes first.
    m_content->view()->removeEventFilter(this);
    for (QObject* child : m_content->view()->findChildren<QObject*>())
        child->removeEventFilter(this);
    delete m_content;
}

// MARK: - Hooks

void RecordingIndicatorPanel::setModeListProvider(std::function<QList<std::shared_ptr<DictationMode>>()> provider)
{
    m_modeListProvider = std::move(provider);
}

void RecordingIndicatorPanel::setOnModeSelected(std::function<void(std::shared_ptr<DictationMode>)> action)
{
    m_onModeSelected = std::move(action);
}

void RecordingIndicatorPanel::setOnAutoModeRequested(std::function<void()> action)
{
    m_onAutoModeRequested = std::move(action);
}

void RecordingIndicatorPanel::setPeakLevelProvider(std::function<float()> provider)
{
    m_peakLevelProvider = std::move(provider);
}

void RecordingIndicatorPanel::setOnPromptDismissed(std::function<void()> action)
{
    m_onPromptDismissed = std::move(action);
}

PromptPanel& RecordingIndicatorPanel::promptPanel()
{
    if (m_promptPanel == nullptr) {
        m_promptPanel = std::make_unique<PromptPanel>(m_playSound);
        m_cardShake = new WindowShake(m_promptPanel.get());
    }
    return *m_promptPanel;
}

QRect RecordingIndicatorPanel::targetFrame(const QRect& screenGeometry, const QRect& availableGeometry)
{
    const int x = screenGeometry.x() + (screenGeometry.width() - panelWidth) / 2;
    const int bottom = availableGeometry.y() + availableGeometry.height() - bottomMargin;
    return QRect(x, bottom - panelHeight, panelWidth, panelHeight);
}

// MARK: - Showing

void RecordingIndicatorPanel::prewarm()
{
    m_viewModel->setState(RecordingState::recording());
    setOpacity(0.0);
    setIgnoresMouse(true);
    prepareToShow();
    updateShape();
    setGeometry(parkedFrame);
    // The native window, its backing store and the view's layout exist before the first display.
    ensurePolished();
    (void)winId();
}

void RecordingIndicatorPanel::updateState(const RecordingState& state, const std::optional<QString>& modeName,
                                          float audioLevel)
{
    m_viewModel->setState(state);
    m_viewModel->setAudioLevel(audioLevel);
    if (state.kind() == RecordingState::Kind::recording)
        refreshMicrophone();
    m_viewModel->setModeName(modeName);
}

void RecordingIndicatorPanel::refreshMicrophone()
{
    const quint32 device = AudioDeviceManager::effectiveInputDeviceID();
    m_viewModel->setMicrophoneName(AudioDeviceManager::deviceName(device).value_or(QStringLiteral("Unknown")));
    m_viewModel->setIsBluetoothMicrophone(AudioDeviceManager::isBluetooth(device));
}

void RecordingIndicatorPanel::showRecording()
{
    cancelPendingWork();
    freezeAnimations();

    m_viewModel->setState(RecordingState::recording());
    m_viewModel->setAudioLevel(0.0f);
    refreshMicrophone();
    setWaveRevealed(false, std::chrono::milliseconds(0), {});

    // Each recording starts with a different bar pattern.
    SoundWaveNSView* meter = m_viewModel->soundWaveView();
    meter->setSmoothedLevel(0.0);
    meter->setNoiseTime(QRandomGenerator::global()->bounded(1000.0 + 1e-9));

    // A Bluetooth headset that is not kept open carries a warning on its chip: the chip stays, as it
    // does when the user wants it always. It never shows for a while only.
    const bool pinMicrophone = (m_viewModel->isBluetoothMicrophone() && !SettingsKeys::alwaysListening.value())
        || SettingsKeys::showIndicatorMicLabel.value();
    if (pinMicrophone)
        m_viewModel->revealMicLabel(true);
    else
        m_viewModel->hideMicLabel();
    if (m_viewModel->modeName().has_value())
        m_viewModel->revealModeLabel(SettingsKeys::showIndicatorModeLabel.value());
    else
        m_viewModel->hideModeLabel();

    QScreen* screen = screenWithMouse();
    if (screen == nullptr)
        return;
    presentAt(targetFrame(screen->geometry(), screen->availableGeometry()));

    m_waveRevealWork->start(waveRevealDelay);
    startLevelTimer();
}

void RecordingIndicatorPanel::showError(const QString& message)
{
    cancelPendingWork();
    // A fade still running would otherwise carry the window away from the message.
    freezeAnimations();
    m_viewModel->setState(RecordingState::error(message));
    if (QScreen* screen = screenWithMouse())
        presentAt(targetFrame(screen->geometry(), screen->availableGeometry()));
    else
        presentAt(geometry());
    m_errorHideWork->start(errorDisplay);
}

void RecordingIndicatorPanel::showPrompt(const QString& title, const QString& message, const QString& actionLabel,
                                         std::function<void()> onAction, const std::optional<QString>& secondaryLabel,
                                         std::function<void()> onSecondary)
{
    cancelPendingWork();
    freezeAnimations();
    // A prompt that replaces a prompt keeps the owner's pair saved from the first: the actions in
    // the model now are the first prompt's own.
    const bool replacesPrompt = m_viewModel->state().kind() == RecordingState::Kind::prompt;
    m_viewModel->setState(RecordingState::prompt(title, message, actionLabel));
    if (!replacesPrompt) {
        m_savedOnCancel = m_viewModel->onCancel();
        m_savedOnConfirm = m_viewModel->onConfirm();
    }
    const QPointer<RecordingIndicatorPanel> self(this);
    m_viewModel->setOnCancel([self] {
        if (self)
            self->hide(true);
    });
    m_viewModel->setOnConfirm([self, onAction] {
        if (onAction)
            onAction();
        if (self)
            self->hide(true);
    });

    QScreen* screen = screenWithMouse();
    if (screen == nullptr)
        return;
    const QRect target = targetFrame(screen->geometry(), screen->availableGeometry());
    prepareToShow();
    updateShape();
    setOpacity(0.0);
    setGeometry(target.translated(0, promptSlideDistance));
    setIgnoresMouse(false);
    FloatingWindow::show();
    raise();
    slide(target, 1.0, promptEntryDuration, PromptPanel::entryCurve());

    m_pendingCard = [self, title, message, actionLabel, onAction = std::move(onAction), secondaryLabel,
                     onSecondary = std::move(onSecondary)] {
        if (!self)
            return;
        PromptPanel& card = self->promptPanel();
        card.setOnDismissed([self] {
            if (self)
                self->hide(true);
        });
        card.show(title, message, actionLabel, onAction, secondaryLabel, onSecondary);
    };
    m_cardWork->start(cardDelay);

    if (GlobalHotkeyMonitor* monitor = GlobalHotkeyMonitor::current()) {
        monitor->setOnEscPressed([self] {
            if (!self)
                return;
            // The monitor calls from its own turn of the event loop; the panel acts on a later one.
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self)
                        self->hide(true);
                },
                Qt::QueuedConnection);
        });
    }
    armSignInObservation();
}

void RecordingIndicatorPanel::presentAt(const QRect& frame)
{
    prepareToShow();
    updateShape();
    setGeometry(frame);
    setIgnoresMouse(false);
    setOpacity(1.0);
    FloatingWindow::show();
    raise();
}

// MARK: - Hiding

void RecordingIndicatorPanel::hide(bool animated)
{
    const bool wasPrompt = m_viewModel->state().kind() == RecordingState::Kind::prompt;
    if (m_currentModeMenu) {
        m_currentModeMenu->close();
        m_currentModeMenu = nullptr;
    }
    endSignInObservation();
    if (GlobalHotkeyMonitor* monitor = GlobalHotkeyMonitor::current())
        monitor->setOnEscPressed({});
    PromptPanel& card = promptPanel();
    card.setOnDismissed({});
    cancelPendingWork();

    m_viewModel->setState(RecordingState::idle());
    m_viewModel->hideMicLabel();
    m_viewModel->hideModeLabel();
    m_viewModel->setMicrophoneName(std::nullopt);
    m_viewModel->setModeName(std::nullopt);
    m_viewModel->setModeIsManualOverride(false);
    setIgnoresMouse(true);
    if (wasPrompt) {
        m_viewModel->setOnCancel(std::exchange(m_savedOnCancel, {}));
        m_viewModel->setOnConfirm(std::exchange(m_savedOnConfirm, {}));
    }

    // The callback may show the panel again: it comes last.
    const auto promptDismissed = [this, wasPrompt] {
        if (!wasPrompt)
            return;
        if (const std::function<void()> dismissed = m_onPromptDismissed)
            dismissed();
    };

    if (animated) {
        if (card.isVisible() || card.isSliding())
            card.dismiss();
        if (wasPrompt) {
            slideOut(geometry().translated(0, promptSlideDistance), promptExitDuration, PromptPanel::exitCurve());
            promptDismissed();
        } else {
            setWaveRevealed(false, waveFoldDuration, IndicatorEasing::easeIn());
            if (isVisible())
                m_dismissWork->start(fadeDelay);
        }
        return;
    }
    freezeAnimations();
    card.QWidget::hide();
    setOpacity(0.0);
    QWidget::hide();
    promptDismissed();
}

void RecordingIndicatorPanel::slideOut(const QRect& frame, std::chrono::milliseconds duration,
                                       const QEasingCurve& curve)
{
    const quint64 generation = m_displayGeneration;
    const QPointer<RecordingIndicatorPanel> self(this);
    slide(frame, 0.0, duration, curve, [self, generation] {
        if (self && self->m_displayGeneration == generation)
            self->QWidget::hide();
    });
}

void RecordingIndicatorPanel::cancelPendingWork()
{
    // Whatever an earlier display left running no longer acts on the window.
    ++m_displayGeneration;
    m_waveRevealWork->stop();
    m_dismissWork->stop();
    m_errorHideWork->stop();
    m_cardWork->stop();
    m_pendingCard = nullptr;
    stopLevelTimer();
}

void RecordingIndicatorPanel::freezeAnimations()
{
    stopSlide();
    m_waveReveal->stop();
    if (m_promptPanel != nullptr) {
        // A card that was leaving has left; its end no longer closes what is shown now.
        m_promptPanel->setOnDismissed({});
        m_promptPanel->stopSlide();
    }
}

void RecordingIndicatorPanel::setWaveRevealed(bool revealed, std::chrono::milliseconds duration,
                                              const QEasingCurve& curve)
{
    m_viewModel->setWaveRevealed(revealed);
    m_waveReveal->animateTo(revealed ? 1.0 : 0.0, duration, curve);
}

void RecordingIndicatorPanel::setIgnoresMouse(bool ignores)
{
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

// MARK: - Level meter

void RecordingIndicatorPanel::startLevelTimer()
{
    stopLevelTimer();
    m_levelTimer->start(levelInterval);
    levelTick();
}

void RecordingIndicatorPanel::stopLevelTimer()
{
    m_levelTimer->stop();
}

void RecordingIndicatorPanel::levelTick()
{
    const float level = m_peakLevelProvider ? m_peakLevelProvider() : 0.0f;
    m_viewModel->soundWaveView()->update(level);
}

bool RecordingIndicatorPanel::isLevelTimerRunning() const
{
    return m_levelTimer->isActive();
}

bool RecordingIndicatorPanel::isShaking() const
{
    return m_shake->isRunning() || (m_cardShake != nullptr && m_cardShake->isRunning());
}

// MARK: - Shake

void RecordingIndicatorPanel::shake()
{
    m_shake->start();
    promptPanel();
    m_cardShake->start();
}

// MARK: - Sign-in

void RecordingIndicatorPanel::armSignInObservation()
{
    endSignInObservation();
    AuthManager& auth = AuthManager::shared();
    const QPointer<RecordingIndicatorPanel> self(this);
    const QPointer<AuthManager> observed(&auth);
    // One change ends the observation, whichever way it went; only a sign-in closes the prompt.
    m_authObservation = connect(&auth, &AuthManager::isAuthenticatedChanged, this, [self, observed] {
        if (!self)
            return;
        self->endSignInObservation();
        QMetaObject::invokeMethod(
            self.data(),
            [self, observed] {
                if (self && observed && observed->isAuthenticated())
                    self->hide(true);
            },
            Qt::QueuedConnection);
    });
}

void RecordingIndicatorPanel::endSignInObservation()
{
    if (m_authObservation)
        disconnect(m_authObservation);
    m_authObservation = {};
}

// MARK: - Mode menu

void RecordingIndicatorPanel::showModeMenu()
{
    if (!m_modeListProvider)
        return;
    const QList<std::shared_ptr<DictationMode>> modes = m_modeListProvider();
    if (modes.isEmpty())
        return;
    if (m_currentModeMenu)
        m_currentModeMenu->close();

    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QColor iconColor = menu->palette().color(QPalette::Text);
    const QPointer<RecordingIndicatorPanel> self(this);

    QAction* automatic = menu->addAction(SymbolProvider::icon(QStringLiteral("arrow.triangle.2.circlepath"),
                                                              menuIconSize, iconColor),
                                         localized("回到自動配對"));
    automatic->setEnabled(m_viewModel->modeIsManualOverride());
    connect(automatic, &QAction::triggered, this, [self] {
        if (!self)
            return;
        if (const std::function<void()> requested = self->m_onAutoModeRequested)
            requested();
    });
    menu->addSeparator();

    const std::optional<QString> current = m_viewModel->modeName();
    for (const std::shared_ptr<DictationMode>& mode : modes) {
        if (mode == nullptr)
            continue;
        const QString symbol = mode->iconName().value_or(QStringLiteral("rectangle.stack"));
        // A name is shown as written: "&" would otherwise mark a mnemonic.
        QString title = mode->name();
        title.replace(u'&', QStringLiteral("&&"));
        QAction* item = menu->addAction(SymbolProvider::icon(symbol, menuIconSize, iconColor), title);
        item->setCheckable(true);
        item->setChecked(current.has_value() && mode->name() == *current);
        connect(item, &QAction::triggered, this, [self, mode] {
            if (!self)
                return;
            if (const std::function<void(std::shared_ptr<DictationMode>)> selected = self->m_onModeSelected)
                selected(mode);
        });
    }

    m_currentModeMenu = menu;
    menu->popup(mapToGlobal(QPoint(width() / 2 + modeMenuOffsetX, modeMenuY)));
}

// MARK: - Shape without a compositing manager

QPainterPath RecordingIndicatorPanel::visibleShape() const
{
    QPainterPath shape;
    RecordingIndicatorView* view = m_content->view();
    if (view->hasCapsule())
        shape.addPath(capsulePath(QRectF(view->capsuleRect()).translated(view->mapTo(this, QPoint()))));
    for (IndicatorChip* chip : view->findChildren<IndicatorChip*>()) {
        if (chip->isVisibleTo(this) && (chip->chipVisible() || chip->presentedOpacity() > 0.0))
            shape.addPath(capsulePath(QRectF(chip->geometry()).translated(chip->parentWidget()->mapTo(this, QPoint()))));
    }
    for (IndicatorTooltip* hint : view->findChildren<IndicatorTooltip*>()) {
        if (hint->isVisibleTo(this) && hint->presentedOpacity() > 0.0)
            shape.addPath(hint->outline().translated(hint->mapTo(this, QPoint())));
    }
    return shape.simplified();
}

void RecordingIndicatorPanel::updateShape()
{
    // With a compositing manager the surround is transparent; the cut is made again before a
    // display without one.
    if (isTranslucent())
        return;
    QPainterPath shape = visibleShape();
    // An empty shape means no cut at all: a window that draws nothing keeps a speck outside itself.
    if (shape.isEmpty())
        shape.addRect(QRectF(-4, -4, 2, 2));
    if (shape == m_appliedShape)
        return;
    m_appliedShape = shape;
    setShape(shape);
}

void RecordingIndicatorPanel::watchForShapeChanges(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watchForShapeChanges(child);
    }
}

bool RecordingIndicatorPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            watchForShapeChanges(child);
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        updateShape();
        break;
    case QEvent::Paint:
        // Chips and hints fade by repainting themselves; the cut follows after the paint.
        if ((qobject_cast<IndicatorChip*>(watched) != nullptr || qobject_cast<IndicatorTooltip*>(watched) != nullptr)
            && !m_shapeUpdateQueued) {
            m_shapeUpdateQueued = true;
            QMetaObject::invokeMethod(this, [this] {
                m_shapeUpdateQueued = false;
                updateShape();
            }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return FloatingWindow::eventFilter(watched, event);
}

} // namespace vantu
