#pragma once

#include "Platform/ActivationPolicy.h"

namespace vantu {

// The activation policy on the Linux desktop: taskbars list open windows, not running
// applications, so there is nothing to switch; the policy is only kept and logged.
class LinuxActivationPolicy final : public ActivationPolicy {
public:
    void setPolicy(Policy policy) override;
    Policy policy() const override { return m_policy; }

private:
    Policy m_policy = Policy::accessory;
};

} // namespace vantu
