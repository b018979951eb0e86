#pragma once

#include "Platform/ActivationPolicy.h"

#include <QList>

namespace vantu {

// Keeps every policy set, in order.
class FakeActivationPolicy final : public ActivationPolicy {
public:
    void setPolicy(Policy policy) override { calls.append(policy); }
    Policy policy() const override { return calls.isEmpty() ? Policy::accessory : calls.last(); }

    QList<Policy> calls;
};

} // namespace vantu
