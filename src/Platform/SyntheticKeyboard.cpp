#include "Platform/SyntheticKeyboard.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<SyntheticKeyboard*> installedSyntheticKeyboard{nullptr};
}

SyntheticKeyboard::~SyntheticKeyboard() = default;

SyntheticKeyboard& SyntheticKeyboard::shared()
{
    if (SyntheticKeyboard* keyboard = installedSyntheticKeyboard.load())
        return *keyboard;
    return SystemPlatform::syntheticKeyboard();
}

void SyntheticKeyboard::setShared(SyntheticKeyboard* keyboard)
{
    installedSyntheticKeyboard.store(keyboard);
}

} // namespace vantu
