#pragma once

#include "Dictation/FocusCheckResult.h"

namespace vantu {

// The focus check before a paste. Runs on the desktop queue (DesktopQueue), where the orchestrator
// asks it; each question to the application is bounded.
namespace TextInsertionManager {

FocusCheckResult focusedElementIsTextInput();

} // namespace TextInsertionManager
} // namespace vantu
