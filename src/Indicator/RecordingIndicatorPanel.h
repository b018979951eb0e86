#pragma once

#include "Audio/SoundEffectPlayer.h"
#include "Dictation/IndicatorPanel.h"
#include "Indicator/FloatingWindow.h"
#include "Indicator/RecordingIndicatorViewModel.h"

#include <QMenu>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace vantu {

class LocalizedRecordingIndicator;
class ProgressAnimation;
class PromptPanel;
class Timer;
class WindowShake;

// The floating recording indicator: a 720 × 110 window at the bottom centre of the screen under
// the mouse pointer that shows the dictation held by its view model — the recording capsule with
// its level meter and chips, the processing capsule, a short-lived error, and for a prompt a
// capsule with close and action buttons beneath the prompt card, which it owns. It never takes the
// focus from the application the user dictates into (see FloatingWindow).
//
// The panel is passive: its owner wires the hooks once, calls prewarm() once, and from then on only
// calls the show and hide operations. Shown, the window is mapped at full opacity; hidden, it is
// unmapped at the end of its fade (with a compositing manager the fade animates the opacity;
// without one the window is cut to what the view draws, so its transparent surround never shows).
//
// Every delayed step (the meter's unfolding, the fade-out, the error's automatic hide, the card
// after a prompt, the level timer) runs on Foundation's clock and is withdrawn by each of
// showRecording(), showError(), showPrompt() and hide(), so no step of an earlier display ever acts
// on a later one. While a prompt shows, Esc on the running hotkey monitor closes it, and so does
// signing in. GUI thread only.
class RecordingIndicatorPanel final : public FloatingWindow, public IndicatorPanel {
    Q_OBJECT
public:
    static constexpr int panelWidth = 720;
    static constexpr int panelHeight = 110;
    // Between the window's bottom edge and the bottom of the screen's available area.
    static constexpr int bottomMargin = 8;
    // How far a prompt rises on entry and sinks on exit.
    static constexpr int promptSlideDistance = 20;
    static constexpr std::chrono::milliseconds levelInterval{40};
    static constexpr std::chrono::milliseconds waveRevealDelay{40};
    // The meter unfolds (ease-out) and folds (ease-in) in this time.
    static constexpr std::chrono::milliseconds waveUnfoldDuration{150};
    static constexpr std::chrono::milliseconds waveFoldDuration{150};
    static constexpr std::chrono::milliseconds errorDisplay{3000};
    static constexpr std::chrono::milliseconds cardDelay{80};
    static constexpr std::chrono::milliseconds fadeDelay{80};
    static constexpr std::chrono::milliseconds fadeDuration{100};
    static constexpr std::chrono::milliseconds promptEntryDuration{250};
    static constexpr std::chrono::milliseconds promptExitDuration{180};
    // Where the mode menu opens, from the window's top-left: x = width / 2 - 80.
    static constexpr int modeMenuOffsetX = -80;
    static constexpr int modeMenuY = 40;

    // `playSound` is handed to the prompt card (default: SoundEffectPlayer::play).
    explicit RecordingIndicatorPanel(std::function<void(SoundEffectPlayer::Effect)> playSound = {});
    ~RecordingIndicatorPanel() override;

    // IndicatorPanel.
    RecordingIndicatorViewModel& viewModel() override { return *m_viewModel; }
    void setModeListProvider(std::function<QList<std::shared_ptr<DictationMode>>()> provider) override;
    void setOnModeSelected(std::function<void(std::shared_ptr<DictationMode>)> action) override;
    void setOnAutoModeRequested(std::function<void()> action) override;
    void setPeakLevelProvider(std::function<float()> provider) override;
    void setOnPromptDismissed(std::function<void()> action) override;
    // Creates the native window, unmapped, far outside every screen, in the recording look.
    void prewarm() override;
    void updateState(const RecordingState& state, const std::optional<QString>& modeName, float audioLevel) override;
    void showRecording() override;
    void hide(bool animated) override;
    void shake() override;
    void showError(const QString& message) override;
    void showPrompt(const QString& title, const QString& message, const QString& actionLabel,
                    std::function<void()> onAction, const std::optional<QString>& secondaryLabel = std::nullopt,
                    std::function<void()> onSecondary = {}) override;

    // Opens the mode menu (the mode chip's press): "回到自動配對", then one entry per mode.
    void showModeMenu();
    QMenu* currentModeMenu() const { return m_currentModeMenu; }

    // The prompt card's window, created on first use.
    PromptPanel& promptPanel();
    LocalizedRecordingIndicator* content() const { return m_content; }

    // Where the window stands on a screen with this geometry and available area.
    static QRect targetFrame(const QRect& screenGeometry, const QRect& availableGeometry);

    // For tests: what is pending.
    bool isLevelTimerRunning() const;
    bool isSignInObserved() const { return bool(m_authObservation); }
    bool isShaking() const;

private:
    // Withdraws every delayed step of an earlier display.
    void cancelPendingWork();
    void stopLevelTimer();
    void startLevelTimer();
    void levelTick();
    // Stops the panel's running slide where it is (the unmapping at its end belonged to the
    // display it closed and no longer happens), the meter's unfolding or folding where it got to,
    // and the card's slide: a card on its way out is gone.
    void freezeAnimations();
    // Sets the view model's waveRevealed and moves the view's unfolding there over `duration`.
    void setWaveRevealed(bool revealed, std::chrono::milliseconds duration, const QEasingCurve& curve);
    // The current input device's name and kind into the view model.
    void refreshMicrophone();
    // Maps the window at full opacity at `frame`.
    void presentAt(const QRect& frame);
    // Unmaps the window at the end of a slide to `frame` and `opacity`, unless a later display
    // has begun by then.
    void slideOut(const QRect& frame, std::chrono::milliseconds duration, const QEasingCurve& curve);
    void setIgnoresMouse(bool ignores);
    void armSignInObservation();
    void endSignInObservation();
    // The window's shape without a compositing manager: the capsule, the visible chips and the
    // visible hints, in window coordinates.
    QPainterPath visibleShape() const;
    void updateShape();
    void watchForShapeChanges(QObject* object);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<RecordingIndicatorViewModel> m_viewModel;
    LocalizedRecordingIndicator* m_content;
    std::function<void(SoundEffectPlayer::Effect)> m_playSound;
    std::function<QList<std::shared_ptr<DictationMode>>()> m_modeListProvider;
    std::function<void(std::shared_ptr<DictationMode>)> m_onModeSelected;
    std::function<void()> m_onAutoModeRequested;
    std::function<float()> m_peakLevelProvider;
    std::function<void()> m_onPromptDismissed;
    std::unique_ptr<PromptPanel> m_promptPanel;
    QMetaObject::Connection m_authObservation;
    QPointer<QMenu> m_currentModeMenu;
    std::function<void()> m_savedOnCancel;
    std::function<void()> m_savedOnConfirm;
    Timer* m_levelTimer;
    Timer* m_waveRevealWork;
    Timer* m_dismissWork;
    Timer* m_errorHideWork;
    Timer* m_cardWork;
    // The meter's unfolding as the view shows it.
    ProgressAnimation* m_waveReveal;
    // The arguments of the card the pending m_cardWork shows.
    std::function<void()> m_pendingCard;
    WindowShake* m_shake;
    WindowShake* m_cardShake = nullptr; // owned by the card's window
    // Counts displays; a slide's unmapping acts only while no display began after it started.
    quint64 m_displayGeneration = 0;
    QPainterPath m_appliedShape;
    bool m_shapeUpdateQueued = false;
};

} // namespace vantu
