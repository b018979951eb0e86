#pragma once

#include <functional>

namespace vantu {

// What the global shortcut does instead of toggling dictation, process-wide; empty at launch. The
// onboarding practice step sets it while it is shown and clears it when it is left; the shortcut's
// toggle reads it at every firing. GUI thread.
std::function<void()>& hotkeyToggleOverride();

} // namespace vantu
