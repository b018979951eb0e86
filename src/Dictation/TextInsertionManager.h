#pragma once

#include "Dictation/FocusCheckResult.h"

namespace vantu {

// The focus check before a paste. GUI thread only; each question to the application is bounded.
namespace TextInsertionManager {

FocusCheckResult focusedElementIsTextInput();

} // namespace TextInsertionManager
} // namespace vantu
