#include "Platform/OutputVolumeControl.h"

#include "Platform/SystemPlatform.h"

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
    return SystemPlatform::outputVolume();
}

void OutputVolumeControl::setShared(OutputVolumeControl* control)
{
    installedControl.store(control);
}

} // namespace vantu
