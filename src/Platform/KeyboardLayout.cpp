#include "Platform/KeyboardLayout.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<KeyboardLayout*> installed{nullptr};
}

KeyboardLayout::~KeyboardLayout() = default;

KeyboardLayout& KeyboardLayout::shared()
{
    if (KeyboardLayout* layout = installed.load())
        return *layout;
    return SystemPlatform::keyboardLayout();
}

void KeyboardLayout::setShared(KeyboardLayout* layout)
{
    installed.store(layout);
}

} // namespace vantu
