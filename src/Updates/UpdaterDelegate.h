#pragma once

#include "Foundation/VantuError.h"
#include "Updates/UpdateItem.h"

#include <functional>
#include <optional>

namespace vantu {

// What an Updater reports about its update cycle: a check, then (when there is an update) its
// download and preparation. The updater may call these from any thread.
class UpdaterDelegate {
public:
    // Installs the prepared update and relaunches the application: none on success (the process is
    // then about to quit), else the error that kept the update from being installed.
    using InstallHandler = std::function<std::optional<VantuError>()>;

    virtual ~UpdaterDelegate();

    // A valid update was found and is being downloaded.
    virtual void updateFound(const UpdateItem& item) = 0;
    virtual void updateDownloaded(const UpdateItem& item) = 0;
    virtual void updateDownloadFailed(const UpdateItem& item, const VantuError& error) = 0;
    // The check found nothing newer; `error` says why (the updater reports "no update" as an error).
    virtual void noUpdateFound(const VantuError& error) = 0;
    // The update is prepared and would be installed when the application quits. `installNow`
    // installs it at once. Answers whether the delegate takes charge of the installation; returns
    // only after the delegate has kept `installNow`.
    virtual bool updateReadyToInstallOnQuit(const UpdateItem& item, InstallHandler installNow) = 0;
    virtual void updateCycleAborted(const VantuError& error) = 0;
    // The end of every update cycle, successful or not.
    virtual void updateCycleFinished(const std::optional<VantuError>& error) = 0;
};

} // namespace vantu
