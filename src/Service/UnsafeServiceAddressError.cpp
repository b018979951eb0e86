#include "Service/UnsafeServiceAddressError.h"

#include "Localization/Localized.h"

namespace vantu {

UnsafeServiceAddressError::UnsafeServiceAddressError()
    : VantuError(localized("伺服器位址不安全（需要 https），未送出請求"))
{
}

} // namespace vantu
