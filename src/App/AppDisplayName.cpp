#include "App/AppDisplayName.h"

#include "Foundation/AppInfo.h"

namespace vantu {

QString appDisplayName()
{
    return AppInfo::displayName();
}

} // namespace vantu
