#include "Platform/KeyboardEventTap.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<KeyboardEventTap*> installed{nullptr};
}

KeyboardEventTap::~KeyboardEventTap() = default;

KeyboardEventTap& KeyboardEventTap::shared()
{
    if (KeyboardEventTap* tap = installed.load())
        return *tap;
    return SystemPlatform::keyboardEventTap();
}

void KeyboardEventTap::setShared(KeyboardEventTap* tap)
{
    installed.store(tap);
}

} // namespace vantu
