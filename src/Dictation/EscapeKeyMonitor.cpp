#include "Dictation/EscapeKeyMonitor.h"

namespace vantu {

EscapeKeyMonitor::~EscapeKeyMonitor() = default;

} // namespace vantu
