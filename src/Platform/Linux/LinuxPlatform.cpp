#include "Platform/SystemPlatform.h"

#include "Platform/Linux/AtspiAccessibility.h"
#include "Platform/Linux/AudioSinkPlayer.h"
#include "Platform/Linux/DBusDesktopNotifier.h"
#include "Platform/Linux/DesktopEntryApplications.h"
#include "Platform/Linux/LibsecretStore.h"
#include "Platform/Linux/LinuxActivationPolicy.h"
#include "Platform/Linux/LinuxCrashReporter.h"
#include "Platform/Linux/PortalColorScheme.h"
#include "Platform/Linux/PulseAudioHardware.h"
#include "Platform/Linux/PulseOutputVolume.h"
#include "Platform/Linux/TesseractRecognizer.h"
#include "Platform/Linux/X11KeyboardEventTap.h"
#include "Platform/Linux/X11Pasteboard.h"
#include "Platform/Linux/X11PermissionProbe.h"
#include "Platform/Linux/X11Workspace.h"
#include "Platform/Linux/XkbKeyboardLayout.h"
#include "Platform/Linux/XCompositeWindowCapture.h"
#include "Platform/Linux/XTestKeyboard.h"

#include <QCoreApplication>

// The Linux desktop: X11 for windows, keys and the clipboard, PulseAudio for sound, AT-SPI for the
// focused element, the Secret Service for secrets, Tesseract for screen text.
namespace vantu::SystemPlatform {

Accessibility& accessibility()
{
    static AtspiAccessibility system;
    return system;
}

ActivationPolicy& activationPolicy()
{
    static LinuxActivationPolicy system;
    return system;
}

AudioHardware& audioHardware()
{
    // Never destroyed: the audio system's thread may still call into it at exit.
    static PulseAudioHardware* const system = [] {
        auto* hardware = new PulseAudioHardware();
        if (QCoreApplication::instance())
            hardware->moveToThread(QCoreApplication::instance()->thread());
        return hardware;
    }();
    return *system;
}

std::unique_ptr<AudioPlayer> makeAudioPlayer(const WAVFile& file)
{
    return std::make_unique<AudioSinkPlayer>(file);
}

CrashReporter& crashReporter()
{
    // Never destroyed: its signal handlers may run until the very end.
    static LinuxCrashReporter* const system = new LinuxCrashReporter();
    return *system;
}

DesktopColorScheme& desktopColorScheme()
{
    // Never destroyed: the portal may still answer at exit.
    static PortalColorScheme* const system = [] {
        auto* scheme = new PortalColorScheme();
        if (QCoreApplication::instance())
            scheme->moveToThread(QCoreApplication::instance()->thread());
        return scheme;
    }();
    return *system;
}

DesktopNotifier& desktopNotifier()
{
    // Never destroyed: a call to the notification server may still be answered at exit.
    static DBusDesktopNotifier* const system = [] {
        auto* notifier = new DBusDesktopNotifier();
        if (QCoreApplication::instance())
            notifier->moveToThread(QCoreApplication::instance()->thread());
        return notifier;
    }();
    return *system;
}

InstalledApplications& installedApplications()
{
    static DesktopEntryApplications system;
    return system;
}

namespace {

// The one holder of the server's keymap: key names for the views, key translation for the tap.
XkbKeyboardLayout& xkbKeyboardLayout()
{
    static XkbKeyboardLayout system;
    return system;
}

} // namespace

KeyboardEventTap& keyboardEventTap()
{
    // Never destroyed: its connections and socket notifiers live as long as the event loop.
    static X11KeyboardEventTap* const system = new X11KeyboardEventTap(xkbKeyboardLayout());
    return *system;
}

KeyboardLayout& keyboardLayout()
{
    return xkbKeyboardLayout();
}

OutputVolumeControl& outputVolume()
{
    static PulseOutputVolume* const system = new PulseOutputVolume();
    return *system;
}

Pasteboard& pasteboard()
{
    // Never destroyed: it serves the clipboard to other applications.
    static X11Pasteboard* const system = new X11Pasteboard();
    return *system;
}

std::unique_ptr<PermissionProbe> makePermissionProbe(std::function<bool()> hasCaptureSource)
{
    return std::make_unique<X11PermissionProbe>(std::move(hasCaptureSource));
}

SecretStore& secretStore()
{
    static LibsecretStore system;
    return system;
}

SyntheticKeyboard& syntheticKeyboard()
{
    static XTestKeyboard system;
    return system;
}

TextRecognizer& textRecognizer()
{
    static TesseractRecognizer system;
    return system;
}

WindowCapture& windowCapture()
{
    static XCompositeWindowCapture system;
    return system;
}

Workspace& workspace()
{
    static X11Workspace system;
    return system;
}

} // namespace vantu::SystemPlatform
