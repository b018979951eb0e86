#include "Updates/UpdaterDelegate.h"

namespace vantu {

UpdaterDelegate::~UpdaterDelegate() = default;

} // namespace vantu
