#include "Platform/Workspace.h"

#include "Platform/Linux/X11Workspace.h"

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
    static X11Workspace system;
    return system;
}

void Workspace::setShared(Workspace* workspace)
{
    installed.store(workspace);
}

} // namespace vantu
