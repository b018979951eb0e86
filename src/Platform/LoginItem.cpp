#include "Platform/LoginItem.h"

namespace vantu {

LoginItem::~LoginItem() = default;

} // namespace vantu
