#include "Platform/Fake/FakeAccessibility.h"

namespace vantu {

std::shared_ptr<FakeAccessibleElement> FakeAccessibleElement::addChild(AccessibleRole role, std::optional<QString> roleName)
{
    auto child = std::make_shared<FakeAccessibleElement>(role, std::move(roleName));
    if (!m_children)
        m_children = QList<std::shared_ptr<AccessibleElement>>{};
    m_children->append(child);
    return child;
}

} // namespace vantu
