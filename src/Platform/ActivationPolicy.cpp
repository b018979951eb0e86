#include "Platform/ActivationPolicy.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<ActivationPolicy*> installedPolicy{nullptr};
} // namespace

ActivationPolicy::~ActivationPolicy() = default;

ActivationPolicy& ActivationPolicy::shared()
{
    if (ActivationPolicy* policy = installedPolicy.load())
        return *policy;
    return SystemPlatform::activationPolicy();
}

void ActivationPolicy::setShared(ActivationPolicy* policy)
{
    installedPolicy.store(policy);
}

} // namespace vantu
