#include "Platform/PermissionProbe.h"

#include "Platform/AudioHardware.h"
#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<PermissionProbe*> installedPermissionProbe{nullptr};
}

PermissionProbe::~PermissionProbe() = default;

PermissionProbe& PermissionProbe::shared()
{
    if (PermissionProbe* probe = installedPermissionProbe.load())
        return *probe;
    static const std::unique_ptr<PermissionProbe> system = SystemPlatform::makePermissionProbe([] {
        AudioHardware& hardware = AudioHardware::shared();
        hardware.startMonitoring();
        for (const AudioHardwareDevice& device : hardware.devices()) {
            if (device.hasInput)
                return true;
        }
        return false;
    });
    return *system;
}

std::unique_ptr<PermissionProbe> PermissionProbe::createSystemProbe(std::function<bool()> hasCaptureSource)
{
    return SystemPlatform::makePermissionProbe(std::move(hasCaptureSource));
}

void PermissionProbe::setShared(PermissionProbe* probe)
{
    installedPermissionProbe.store(probe);
}

} // namespace vantu
