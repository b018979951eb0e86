#include "Platform/Workspace.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<Workspace*> installed{nullptr};
}

Workspace::~Workspace() = default;

Workspace& Workspace::shared()
{
    if (Workspace* workspace = installed.load())
        return *workspace;
    return SystemPlatform::workspace();
}

void Workspace::setShared(Workspace* workspace)
{
    installed.store(workspace);
}

} // namespace vantu
