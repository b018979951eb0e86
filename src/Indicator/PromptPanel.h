#pragma once

#include "Audio/SoundEffectPlayer.h"
#include "Indicator/FloatingWindow.h"
#include "Indicator/PromptCardView.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vantu {

// The floating prompt card at the bottom centre of the screen under the mouse pointer: a question
// that blocks or replaces a dictation (a missing permission, a sign-in, an update, a copy
// fallback), with a primary action, an optional secondary action and a close button. All texts and
// actions come from the caller; keyboard handling (Esc) belongs to the owner. It never takes the
// focus from the application the user dictates into.
class PromptPanel : public FloatingWindow {
    Q_OBJECT
public:
    // Distance of the card's bottom edge above the bottom of the screen's available area, and the
    // distance it slides in and out.
    static constexpr int bottomMargin = 52;
    static constexpr int slideDistance = 20;
    static constexpr std::chrono::milliseconds entryDuration{250};
    static constexpr std::chrono::milliseconds exitDuration{180};
    // The timing curves of the entry (control points (0.16, 1), (0.3, 1)) and of the exit
    // ((0.55, 0), (1, 0.45)); the indicator's prompt capsule moves along them too.
    static const QEasingCurve& entryCurve();
    static const QEasingCurve& exitCurve();

    // `playSound` plays an interface sound (default: SoundEffectPlayer::play).
    explicit PromptPanel(std::function<void(SoundEffectPlayer::Effect)> playSound = {});
    ~PromptPanel() override;

    // Replaces whatever the panel showed and slides the new card in on the screen with the mouse
    // pointer, with the error sound when "enableSoundEffects" is on. The primary button runs
    // `onAction`, then dismisses; the close button only dismisses; the secondary button (shown only
    // with both a label and an action) runs `onSecondary`, then dismisses. With no screen at all,
    // nothing is shown and nothing plays; the actions stay installed until the next dismissal.
    void show(const QString& title, const QString& message, const QString& actionLabel, std::function<void()> onAction,
              std::optional<QString> secondaryLabel = std::nullopt, std::function<void()> onSecondary = {});

    // Slides the card out, unmaps the window, drops the two actions and calls onDismissed. Every
    // call runs its own dismissal, so two calls call onDismissed twice. A dismissal overtaken by a
    // show() leaves the new card, its actions and onDismissed alone.
    void dismiss();

    // Called at the end of every dismissal; set by the owner, never cleared by the panel.
    void setOnDismissed(std::function<void()> onDismissed) { m_onDismissed = std::move(onDismissed); }

    // The actions of the card being shown (empty when none).
    const std::function<void()>& onAction() const { return m_onAction; }
    const std::function<void()>& onSecondaryAction() const { return m_onSecondaryAction; }

    // The card being shown; null before the first show.
    PromptCardView* card() const { return m_card; }

    // The screen-space frame the card slides to on a screen whose geometry and available area are
    // given, for a card of `size`: centred on the screen, its bottom `bottomMargin` above the
    // bottom of the available area. A card taller than the available area less the margin above
    // and below is held at that height.
    static QRect targetFrame(const QRect& screenGeometry, const QRect& availableGeometry, QSize size);
    static int maximumHeight(const QRect& availableGeometry);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void pressAction();
    void pressSecondary();

    std::function<void(SoundEffectPlayer::Effect)> m_playSound;
    std::function<void()> m_onAction;
    std::function<void()> m_onSecondaryAction;
    std::function<void()> m_onDismissed;
    QPointer<PromptCardView> m_card;
    // Counts show() calls; a dismissal acts only while no show began after it started.
    quint64 m_showGeneration = 0;
};

} // namespace vantu
