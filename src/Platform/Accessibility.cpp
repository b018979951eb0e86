#include "Platform/Accessibility.h"

#include "Platform/Linux/AtspiAccessibility.h"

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
    static AtspiAccessibility system;
    return system;
}

void Accessibility::setShared(Accessibility* accessibility)
{
    installed.store(accessibility);
}

} // namespace vantu
