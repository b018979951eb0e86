#include "Platform/SyntheticKeyboard.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<SyntheticKeyboard*> installed{nullptr};
}

SyntheticKeyboard::~SyntheticKeyboard() = default;

SyntheticKeyboard& SyntheticKeyboard::shared()
{
    if (SyntheticKeyboard* keyboard = installed.load())
        return *keyboard;
    return SystemPlatform::syntheticKeyboard();
}

void SyntheticKeyboard::setShared(SyntheticKeyboard* keyboard)
{
    installed.store(keyboard);
}

} // namespace vantu
