#include "Platform/DesktopNotifier.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<DesktopNotifier*> installedNotifier{nullptr};
} // namespace

DesktopNotifier::~DesktopNotifier() = default;

DesktopNotifier& DesktopNotifier::shared()
{
    if (DesktopNotifier* notifier = installedNotifier.load())
        return *notifier;
    return SystemPlatform::desktopNotifier();
}

void DesktopNotifier::setShared(DesktopNotifier* notifier)
{
    installedNotifier.store(notifier);
}

} // namespace vantu
