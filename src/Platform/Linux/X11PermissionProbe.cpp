#include "Platform/Linux/X11PermissionProbe.h"

#include "Foundation/Log.h"
#include "Platform/Linux/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

VANTU_LOGGING_CATEGORY(lcX11PermissionProbe, "PermissionProbe")

namespace vantu {

X11PermissionProbe::X11PermissionProbe(std::function<bool()> hasCaptureSource, InputVersionQuery inputVersion,
                                       AssistiveTechnologyStatus assistiveTechnology)
    : m_hasCaptureSource(std::move(hasCaptureSource))
    , m_inputVersion(std::move(inputVersion))
    , m_assistiveTechnology(std::move(assistiveTechnology))
{
}

QVersionNumber X11PermissionProbe::queryInputVersion(_XDisplay* display)
{
    int opcode = 0, event = 0, error = 0;
    if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return {};
    const QVersionNumber required = requiredInputVersion();
    int major = required.majorVersion(), minor = required.minorVersion();
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2)
        return {};
    return QVersionNumber(major, minor);
}

bool X11PermissionProbe::isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE").compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0;
}

AuthorizationStatus X11PermissionProbe::microphoneAuthorizationStatus()
{
    // No prompt exists: a source is usable as soon as it is there; without one, nothing was decided.
    return m_hasCaptureSource && m_hasCaptureSource() ? AuthorizationStatus::authorized
                                                      : AuthorizationStatus::notDetermined;
}

QCoro::Task<bool> X11PermissionProbe::requestMicrophoneAccess()
{
    co_return m_hasCaptureSource && m_hasCaptureSource();
}

bool X11PermissionProbe::isAccessibilityTrusted()
{
    if (isWaylandSession())
        return false;
    if (!m_inputExtensionsOffered) {
        X11Connection connection;
        Display* display = connection.display();
        const QVersionNumber version = m_inputVersion ? m_inputVersion(display) : queryInputVersion(display);
        int testEvent = 0, testError = 0, testMajor = 0, testMinor = 0;
        const bool offered = display && !version.isNull() && version >= requiredInputVersion()
            && XTestQueryExtension(display, &testEvent, &testError, &testMajor, &testMinor);
        if (display && !offered)
            qCWarning(lcX11PermissionProbe).noquote()
                << QStringLiteral("Global keys need XInput %1 or later and XTEST; the X server offers XInput %2")
                       .arg(requiredInputVersion().toString(), version.isNull() ? QStringLiteral("none") : version.toString());
        m_inputExtensionsOffered = offered;
    }
    return *m_inputExtensionsOffered;
}

void X11PermissionProbe::requestAccessibilityAccess()
{
    qCInfo(lcX11PermissionProbe, "Accessibility needs an X11 session with XInput2 and XTEST; there is no prompt to show");
}

bool X11PermissionProbe::screenCaptureAllowed()
{
    if (isWaylandSession())
        return false;
    static const bool reachable = X11Connection().isOpen();
    return reachable;
}

void X11PermissionProbe::requestScreenCaptureAccess()
{
    qCInfo(lcX11PermissionProbe, "Screen capture needs no permission in an X11 session; nothing to request");
}

void X11PermissionProbe::openScreenRecordingSettings()
{
    qCInfo(lcX11PermissionProbe, "This desktop has no screen recording settings page; nothing opened");
}

void X11PermissionProbe::openMicrophoneSettings()
{
    qCInfo(lcX11PermissionProbe, "This desktop has no microphone privacy settings page; nothing opened");
}

bool X11PermissionProbe::hasSettingsPage(Permission)
{
    return false;
}

bool X11PermissionProbe::isAssistiveTechnologyEnabled()
{
    return m_assistiveTechnology.isEnabled();
}

void X11PermissionProbe::enableAssistiveTechnology()
{
    m_assistiveTechnology.enable();
}

} // namespace vantu
