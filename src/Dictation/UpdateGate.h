#pragma once

#include "Dictation/RecordingState.h"
#include "Dictation/UpdateCheckState.h"

#include <functional>

class QObject;

namespace vantu {

// What the dictation engine and the application shell need of the update manager: whether this
// version may still be used, the check and its state, and the ways forward that the update prompt
// and the menu offer. GUI thread.
class UpdateGate {
public:
    virtual ~UpdateGate();

    // True while the installed version is below the service's minimum.
    virtual bool isUpdateRequired() const = 0;
    // Calls `onChange` after each change of isUpdateRequired(), while `owner` exists.
    virtual void observeUpdateRequired(QObject* owner, std::function<void()> onChange) = 0;
    // True once a downloaded update waits to be installed.
    virtual bool isReadyToInstall() const = 0;
    // A silent background check for an update.
    virtual void checkInBackground() = 0;
    // Installs the waiting update and restarts the application.
    virtual void installAndRelaunch() = 0;

    virtual UpdateCheckState updateCheckState() const = 0;
    // Calls `onChange` after each change of updateCheckState(), while `owner` exists.
    virtual void observeUpdateCheckState(QObject* owner, std::function<void()> onChange) = 0;
    // A check the user asked for: ignored while one runs; otherwise the state turns to checking.
    virtual void checkForUpdates() = 0;
    // Shows the update dialog with the current state, or raises it.
    virtual void showUpdateDialog() = 0;
    // At launch: attaches the updater and asks it for a check in the background.
    virtual void startUpdater() = 0;
    // How the manager learns what the dictation engine is doing (an installation waits while it is
    // not idle); an empty function: it is taken as idle.
    virtual void setOrchestratorStateProvider(std::function<RecordingState()> provider) = 0;
};

} // namespace vantu
