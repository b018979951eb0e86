#include "App/AppDisplayName.h"

namespace vantu {

QString appDisplayName()
{
    return QStringLiteral("Vantu");
}

} // namespace vantu
