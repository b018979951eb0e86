#pragma once

#include <qcorotask.h>

#include <functional>
#include <memory>

namespace vantu {

// The operating system's answer about a privacy permission.
enum class AuthorizationStatus {
    notDetermined,  // never asked
    restricted,     // not allowed by policy; the user cannot change it
    denied,         // the user refused
    authorized,
};

// The privacy permissions Vantu asks for.
enum class Permission {
    microphone,
    accessibility,  // global keys, synthetic keys, other applications' focus
    screenRecording,
};

// The operating system's privacy permissions: microphone, Accessibility (global keys, synthetic
// keys, other applications' focus) and screen recording. The tests never prompt.
class PermissionProbe {
public:
    virtual ~PermissionProbe();

    virtual AuthorizationStatus microphoneAuthorizationStatus() = 0;
    // Asks the system for microphone access; the user's answer when it arrives.
    virtual QCoro::Task<bool> requestMicrophoneAccess() = 0;
    virtual bool isAccessibilityTrusted() = 0;
    // Asks the system to show its own prompt for Accessibility trust; the answer shows in later
    // isAccessibilityTrusted() calls.
    virtual void requestAccessibilityAccess() = 0;
    // Whether screen contents may be captured (never prompts).
    virtual bool screenCaptureAllowed() = 0;
    // Asks the system to allow screen capture.
    virtual void requestScreenCaptureAccess() = 0;
    // Opens the system's settings page where the user switches screen recording on.
    virtual void openScreenRecordingSettings() = 0;
    // Opens the system's settings page where the user allows the microphone.
    virtual void openMicrophoneSettings() = 0;
    // Whether the system has a settings page (or prompt) where the user grants `permission`. Without
    // one, the user can only be told in words what to change.
    virtual bool hasSettingsPage(Permission permission) = 0;

    // Whether the desktop's assistive-technology support is on. Only web-site modes need it: while it
    // is off, browsers keep their accessibility trees (and so their addresses) to themselves.
    // Optional, never prompts, and gates nothing else.
    virtual bool isAssistiveTechnologyEnabled() = 0;
    // Turns the desktop's assistive-technology support on, as its accessibility settings do. Only
    // ever on the user's own request; applications already running show their trees after a restart.
    virtual void enableAssistiveTechnology() = 0;

    // The process-wide probe: the system's unless a test installed another.
    static PermissionProbe& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(PermissionProbe* probe);
    // A probe of this system whose microphone answer comes from `hasCaptureSource` (true when the
    // audio system has a capture source now).
    static std::unique_ptr<PermissionProbe> createSystemProbe(std::function<bool()> hasCaptureSource);
};

} // namespace vantu
