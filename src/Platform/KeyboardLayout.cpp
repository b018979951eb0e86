#include "Platform/KeyboardLayout.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<KeyboardLayout*> installedKeyboardLayout{nullptr};
}

KeyboardLayout::~KeyboardLayout() = default;

KeyboardLayout& KeyboardLayout::shared()
{
    if (KeyboardLayout* layout = installedKeyboardLayout.load())
        return *layout;
    return SystemPlatform::keyboardLayout();
}

void KeyboardLayout::setShared(KeyboardLayout* layout)
{
    installedKeyboardLayout.store(layout);
}

} // namespace vantu
