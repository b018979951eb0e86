#pragma once

#include <functional>
#include <memory>

namespace vantu {

class Accessibility;
class ActivationPolicy;
class AudioHardware;
class AudioPlayer;
class CrashReporter;
class DesktopColorScheme;
class DesktopNotifier;
class InstalledApplications;
class KeyboardEventTap;
class KeyboardLayout;
class OutputVolumeControl;
class Pasteboard;
class PermissionProbe;
class SecretStore;
class SyntheticKeyboard;
class TextRecognizer;
class WAVFile;
class WindowCapture;
class Workspace;

// The operating system's implementations behind the platform interfaces, chosen in one place: one
// file per platform defines these functions (Linux/LinuxPlatform.cpp). Each interface's shared()
// asks here unless a test installed an object of its own. An interface added later joins this list.
//
// The objects are created on first use and live for the rest of the process.
namespace SystemPlatform {

Accessibility& accessibility();
ActivationPolicy& activationPolicy();
AudioHardware& audioHardware();
// A new player of `file` on the default output.
std::unique_ptr<AudioPlayer> makeAudioPlayer(const WAVFile& file);
CrashReporter& crashReporter();
DesktopColorScheme& desktopColorScheme();
DesktopNotifier& desktopNotifier();
InstalledApplications& installedApplications();
KeyboardEventTap& keyboardEventTap();
KeyboardLayout& keyboardLayout();
OutputVolumeControl& outputVolume();
Pasteboard& pasteboard();
// A new probe whose microphone answer comes from `hasCaptureSource`.
std::unique_ptr<PermissionProbe> makePermissionProbe(std::function<bool()> hasCaptureSource);
SecretStore& secretStore();
SyntheticKeyboard& syntheticKeyboard();
TextRecognizer& textRecognizer();
WindowCapture& windowCapture();
Workspace& workspace();

} // namespace SystemPlatform
} // namespace vantu
