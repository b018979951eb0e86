#include "Platform/Workspace.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<Workspace*> installedWorkspace{nullptr};
}

Workspace::~Workspace() = default;

Workspace& Workspace::shared()
{
    if (Workspace* workspace = installedWorkspace.load())
        return *workspace;
    return SystemPlatform::workspace();
}

void Workspace::setShared(Workspace* workspace)
{
    installedWorkspace.store(workspace);
}

} // namespace vantu
