#pragma once

namespace vantu {

class UpdaterDelegate;

// The self-update framework as the update manager uses it: whether a check may start now, and a
// check without any window of the framework's own, whose progress and result reach the delegate.
class Updater {
public:
    virtual ~Updater();

    // The delegate that receives every report; nullptr: reports go nowhere. Not owned.
    virtual void setDelegate(UpdaterDelegate* delegate) = 0;

    // False while a check or an installation is under way, or the updater cannot check at all.
    virtual bool canCheckForUpdates() const = 0;
    // Starts a check (and, when there is an update, its download and preparation) and returns at once.
    virtual void checkForUpdatesInBackground() = 0;
};

} // namespace vantu
