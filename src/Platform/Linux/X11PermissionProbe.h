#pragma once

#include "Platform/PermissionProbe.h"

#include <functional>

namespace vantu {

// Permissions in an X11 session, which has no privacy prompts: the microphone is authorised when a
// capture source exists; screen capture is allowed in an X11 session; Accessibility is trusted in
// an X11 session whose server offers XInput2 and XTEST. A Wayland session answers untrusted and
// not allowed.
class X11PermissionProbe final : public PermissionProbe {
public:
    // `hasCaptureSource` tells whether the audio system has a capture source now.
    explicit X11PermissionProbe(std::function<bool()> hasCaptureSource);

    AuthorizationStatus microphoneAuthorizationStatus() override;
    QCoro::Task<bool> requestMicrophoneAccess() override;
    bool isAccessibilityTrusted() override;
    bool screenCaptureAllowed() override;
    void requestScreenCaptureAccess() override;
    void openScreenRecordingSettings() override;

    // True in a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland).
    static bool isWaylandSession();

private:
    std::function<bool()> m_hasCaptureSource;
};

} // namespace vantu
