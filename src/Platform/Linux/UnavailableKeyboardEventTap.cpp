#include "Platform/Linux/UnavailableKeyboardEventTap.h"

#include "Foundation/Log.h"

VANTU_LOGGING_CATEGORY(lcKeyboardEventTap, "KeyboardEventTap")

namespace vantu {

bool UnavailableKeyboardEventTap::start(Handler)
{
    qCWarning(lcKeyboardEventTap) << "No keyboard event tap on this desktop: global keys are not observed";
    return false;
}

} // namespace vantu
