#include "Platform/Accessibility.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<Accessibility*> accessibilityInstalled{nullptr};
}

AccessibleElement::~AccessibleElement() = default;
Accessibility::~Accessibility() = default;

Accessibility& Accessibility::shared()
{
    if (Accessibility* accessibility = accessibilityInstalled.load())
        return *accessibility;
    return SystemPlatform::accessibility();
}

void Accessibility::setShared(Accessibility* accessibility)
{
    accessibilityInstalled.store(accessibility);
}

} // namespace vantu
