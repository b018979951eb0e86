#pragma once

#include "Dictation/IndicatorViewModel.h"
#include "Dictation/RecordingState.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vantu {

class DictationMode;

// The floating recording indicator with its prompt card, as the recording orchestrator drives it.
// The orchestrator owns it. GUI thread.
class IndicatorPanel {
public:
    virtual ~IndicatorPanel();

    virtual IndicatorViewModel& viewModel() = 0;

    // Hooks; each is replaced by the next write.
    // Asked each time the mode menu is built.
    virtual void setModeListProvider(std::function<QList<std::shared_ptr<DictationMode>>()> provider) = 0;
    virtual void setOnModeSelected(std::function<void(std::shared_ptr<DictationMode>)> action) = 0;
    // The menu entry "回到自動配對".
    virtual void setOnAutoModeRequested(std::function<void()> action) = 0;
    // Called every 40 ms while the indicator shows.
    virtual void setPeakLevelProvider(std::function<float()> provider) = 0;
    // Called synchronously each time a prompt is hidden, whatever the reason.
    virtual void setOnPromptDismissed(std::function<void()> action) = 0;

    // Puts the window on screen invisibly, far outside every screen, in the recording look, so that
    // the first real show is quick.
    virtual void prewarm() = 0;
    // The view model's state, audio level and mode name (and, recording, the microphone facts).
    virtual void updateState(const RecordingState& state, const std::optional<QString>& modeName, float audioLevel) = 0;
    // The recording look at the bottom centre of the screen under the mouse pointer.
    virtual void showRecording() = 0;
    // Closes the menu, stops the timers, resets the view model to idle and removes the indicator;
    // a prompt on screen is dismissed (the dismissal hook runs before this returns).
    virtual void hide(bool animated) = 0;
    virtual void shake() = 0;
    // Shows the message, then hides itself, animated, after 3 s.
    virtual void showError(const QString& message) = 0;
    // Shows the prompt card. The action button runs `onAction` and closes the card; the close
    // button and Esc close it without the action; signing in closes it.
    virtual void showPrompt(const QString& title, const QString& message, const QString& actionLabel,
                            std::function<void()> onAction, const std::optional<QString>& secondaryLabel = std::nullopt,
                            std::function<void()> onSecondary = {}) = 0;
};

} // namespace vantu
