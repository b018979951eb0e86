#pragma once

namespace vantu {

// What the dictation engine needs of the update manager: whether this version may still be used,
// and the two ways forward that the update prompt offers. GUI thread.
class UpdateGate {
public:
    virtual ~UpdateGate();

    // True while the installed version is below the service's minimum.
    virtual bool isUpdateRequired() const = 0;
    // True once a downloaded update waits to be installed.
    virtual bool isReadyToInstall() const = 0;
    // A silent background check for an update.
    virtual void checkInBackground() = 0;
    // Installs the waiting update and restarts the application.
    virtual void installAndRelaunch() = 0;
};

} // namespace vantu
