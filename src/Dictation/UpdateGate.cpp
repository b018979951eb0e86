#include "Dictation/UpdateGate.h"

namespace vantu {

UpdateGate::~UpdateGate() = default;

} // namespace vantu
