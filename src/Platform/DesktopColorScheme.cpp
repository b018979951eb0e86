#include "Platform/DesktopColorScheme.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<DesktopColorScheme*> installedScheme{nullptr};
} // namespace

DesktopColorScheme::~DesktopColorScheme() = default;

DesktopColorScheme& DesktopColorScheme::shared()
{
    if (DesktopColorScheme* scheme = installedScheme.load())
        return *scheme;
    return SystemPlatform::desktopColorScheme();
}

void DesktopColorScheme::setShared(DesktopColorScheme* scheme)
{
    installedScheme.store(scheme);
}

} // namespace vantu
