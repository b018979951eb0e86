#include "Platform/Linux/LinuxActivationPolicy.h"

#include "Foundation/Log.h"

VANTU_LOGGING_CATEGORY(lcActivation, "ActivationPolicy")

namespace vantu {

void LinuxActivationPolicy::setPolicy(Policy policy)
{
    m_policy = policy;
    qCDebug(lcActivation) << "Activation policy:" << (policy == Policy::regular ? "regular" : "accessory");
}

} // namespace vantu
