#include "Platform/OutputVolumeControl.h"

#include "Platform/Linux/PulseOutputVolume.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<OutputVolumeControl*> installedControl{nullptr};
}

OutputVolumeControl::~OutputVolumeControl() = default;

OutputVolumeControl& OutputVolumeControl::shared()
{
    if (OutputVolumeControl* installed = installedControl.load())
        return *installed;
    static PulseOutputVolume* const system = new PulseOutputVolume();
    return *system;
}

void OutputVolumeControl::setShared(OutputVolumeControl* control)
{
    installedControl.store(control);
}

} // namespace vantu
