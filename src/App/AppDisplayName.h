#pragma once

#include <QString>

namespace vantu {

// The application's name in the texts that name it ("打開 Vantu", "結束 Vantu", the update dialog).
QString appDisplayName();

} // namespace vantu
