#include "Platform/PermissionProbe.h"

#include "Platform/AudioHardware.h"
#include "Platform/Linux/X11PermissionProbe.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<PermissionProbe*> installed{nullptr};
}

PermissionProbe::~PermissionProbe() = default;

PermissionProbe& PermissionProbe::shared()
{
    if (PermissionProbe* probe = installed.load())
        return *probe;
    static X11PermissionProbe system([] {
        AudioHardware& hardware = AudioHardware::shared();
        hardware.startMonitoring();
        for (const AudioHardwareDevice& device : hardware.devices()) {
            if (device.hasInput)
                return true;
        }
        return false;
    });
    return system;
}

std::unique_ptr<PermissionProbe> PermissionProbe::createSystemProbe(std::function<bool()> hasCaptureSource)
{
    return std::make_unique<X11PermissionProbe>(std::move(hasCaptureSource));
}

void PermissionProbe::setShared(PermissionProbe* probe)
{
    installed.store(probe);
}

} // namespace vantu
