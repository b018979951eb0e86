#pragma once

#include "Foundation/VantuError.h"

namespace vantu {

// The self-updater's errors; `description()` is the localised text the update dialog shows.
class UpdateError : public VantuError {
public:
    // The feed, its signature or the payload could not be fetched (no answer, an HTTP error, a
    // time-out, an address that is neither https nor loopback http).
    static UpdateError connectionFailed();
    // The feed's signature does not match or the feed cannot be read.
    static UpdateError invalidFeed();
    // The payload's length or signature does not match, or its archive is not acceptable.
    static UpdateError verificationFailed();
    // This process does not run an installed copy (one under versions/): it cannot update itself.
    static UpdateError notInstalledCopy();
    // The build carries no key to verify updates with.
    static UpdateError noUpdateKey();
    // The switch to the new copy or the relaunch failed; `reason` says why.
    static UpdateError installFailed(const QString& reason);
    // The check found nothing newer (not shown to the user).
    static UpdateError noUpdate();

private:
    explicit UpdateError(QString description);
};

} // namespace vantu
