#pragma once

#include "Foundation/VantuError.h"

namespace vantu {

// The service's address is neither https nor http on this machine, so the bearer token is not sent.
class UnsafeServiceAddressError : public VantuError {
public:
    UnsafeServiceAddressError();
};

} // namespace vantu
