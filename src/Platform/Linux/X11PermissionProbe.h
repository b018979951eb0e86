#pragma once

#include "Platform/Linux/AssistiveTechnologyStatus.h"
#include "Platform/PermissionProbe.h"

#include <QVersionNumber>

#include <functional>
#include <optional>

struct _XDisplay;

namespace vantu {

// Permissions in an X11 session, which has no privacy prompts: the microphone is authorised when a
// capture source exists; screen capture is allowed in an X11 session; Accessibility is trusted in
// an X11 session whose server offers XInput 2.1 or later (raw key events that reach us whatever
// grabs other clients hold) and XTEST. A Wayland session answers untrusted and not allowed.
// Assistive technologies follow the accessibility bus launcher's switch on the session bus.
class X11PermissionProbe final : public PermissionProbe {
public:
    // The XInput version a server offers on a connection; null without XInput 2.
    using InputVersionQuery = std::function<QVersionNumber(_XDisplay* display)>;

    // `hasCaptureSource` tells whether the audio system has a capture source now; `inputVersion`
    // replaces the question to the server (queryInputVersion()).
    explicit X11PermissionProbe(std::function<bool()> hasCaptureSource, InputVersionQuery inputVersion = {},
                                AssistiveTechnologyStatus assistiveTechnology = AssistiveTechnologyStatus());

    AuthorizationStatus microphoneAuthorizationStatus() override;
    QCoro::Task<bool> requestMicrophoneAccess() override;
    bool isAccessibilityTrusted() override;
    void requestAccessibilityAccess() override;
    bool screenCaptureAllowed() override;
    void requestScreenCaptureAccess() override;
    void openScreenRecordingSettings() override;
    void openMicrophoneSettings() override;
    // None: trust and screen capture follow the session type, the microphone the sound server.
    bool hasSettingsPage(Permission permission) override;
    bool isAssistiveTechnologyEnabled() override;
    void enableAssistiveTechnology() override;

    // True in a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland).
    static bool isWaylandSession();
    // Asks the server for XInput 2.1 on `display` and returns the version it grants (the lower of
    // 2.1 and its own); null without XInput 2. The connection is served as that version from then on.
    static QVersionNumber queryInputVersion(_XDisplay* display);
    // The lowest XInput version whose raw key events reach a client whatever grabs others hold.
    static QVersionNumber requiredInputVersion() { return QVersionNumber(2, 1); }

private:
    std::function<bool()> m_hasCaptureSource;
    InputVersionQuery m_inputVersion;
    AssistiveTechnologyStatus m_assistiveTechnology;
    std::optional<bool> m_inputExtensionsOffered;
};

} // namespace vantu
