#pragma once

#include "Dictation/RecordingState.h"

#include <QString>

#include <functional>
#include <optional>

namespace vantu {

// What the recording orchestrator writes to the indicator's view model. The indicator implements
// it; tests use a fake. GUI thread.
class IndicatorViewModel {
public:
    virtual ~IndicatorViewModel();

    virtual RecordingState state() const = 0;
    // An equal state is stored without notifying the indicator's views.
    virtual void setState(const RecordingState& state) = 0;
    // Run by the indicator's cancel and confirm buttons.
    virtual void setOnCancel(std::function<void()> action) = 0;
    virtual void setOnConfirm(std::function<void()> action) = 0;
    virtual void setModeName(const std::optional<QString>& name) = 0;
    // Marks the mode as picked by hand and enables the menu's way back to automatic matching.
    virtual void setModeIsManualOverride(bool manual) = 0;
    virtual std::optional<QString> microphoneName() const = 0;
    virtual void setMicrophoneName(const std::optional<QString>& name) = 0;
    virtual void setIsBluetoothMicrophone(bool bluetooth) = 0;
    // Shows the mode or the microphone label; unless pinned, hides it again after 2.5 s.
    virtual void revealModeLabel(bool pinned) = 0;
    virtual void revealMicLabel(bool pinned) = 0;
};

} // namespace vantu
