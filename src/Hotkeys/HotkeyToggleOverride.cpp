#include "Hotkeys/HotkeyToggleOverride.h"

namespace vantu {

std::function<void()>& hotkeyToggleOverride()
{
    static std::function<void()> override;
    return override;
}

} // namespace vantu
