#include "Platform/Accessibility.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<Accessibility*> installed{nullptr};
}

AccessibleElement::~AccessibleElement() = default;
Accessibility::~Accessibility() = default;

Accessibility& Accessibility::shared()
{
    if (Accessibility* accessibility = installed.load())
        return *accessibility;
    return SystemPlatform::accessibility();
}

void Accessibility::setShared(Accessibility* accessibility)
{
    installed.store(accessibility);
}

} // namespace vantu
