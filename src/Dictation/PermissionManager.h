#pragma once

#include <QObject>
#include <qcorotask.h>

namespace vantu {

// The two permission requests that need more than a single platform call. GUI thread.
class PermissionManager : public QObject {
    Q_OBJECT
public:
    static PermissionManager& shared();

    // True when recording is allowed; asks the system when nothing was decided yet.
    QCoro::Task<bool> requestMicrophoneAccess();
    // Asks for screen recording unless it is allowed, then opens the system's settings page for it.
    void requestScreenRecordingAccess();

    // What the user is told where the system has no settings page for a permission (see
    // PermissionProbe::hasSettingsPage), in the interface language: how to get Accessibility trust,
    // and (as an optional extra) screen capture.
    static QString accessibilityWithoutSettingsPageText();
    static QString screenRecordingWithoutSettingsPageText();

private:
    PermissionManager() = default;
};

} // namespace vantu
