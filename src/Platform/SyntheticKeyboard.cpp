#include "Platform/SyntheticKeyboard.h"

#include "Platform/Linux/XTestKeyboard.h"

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
    static XTestKeyboard system;
    return system;
}

void SyntheticKeyboard::setShared(SyntheticKeyboard* keyboard)
{
    installed.store(keyboard);
}

} // namespace vantu
