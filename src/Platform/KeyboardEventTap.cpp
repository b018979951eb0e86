#include "Platform/KeyboardEventTap.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<KeyboardEventTap*> installedKeyboardEventTap{nullptr};
}

KeyboardEventTap::~KeyboardEventTap() = default;

KeyboardEventTap& KeyboardEventTap::shared()
{
    if (KeyboardEventTap* tap = installedKeyboardEventTap.load())
        return *tap;
    return SystemPlatform::keyboardEventTap();
}

void KeyboardEventTap::setShared(KeyboardEventTap* tap)
{
    installedKeyboardEventTap.store(tap);
}

} // namespace vantu
