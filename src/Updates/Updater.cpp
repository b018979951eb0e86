#include "Updates/Updater.h"

namespace vantu {

Updater::~Updater() = default;

} // namespace vantu
