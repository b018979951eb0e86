#include "Platform/Pasteboard.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<Pasteboard*> installed{nullptr};
}

Pasteboard::~Pasteboard() = default;

QCoro::Task<QList<PasteboardItem>> Pasteboard::readItemsAsync()
{
    co_return readItems();
}

Pasteboard& Pasteboard::general()
{
    if (Pasteboard* pasteboard = installed.load())
        return *pasteboard;
    return SystemPlatform::pasteboard();
}

void Pasteboard::setGeneral(Pasteboard* pasteboard)
{
    installed.store(pasteboard);
}

} // namespace vantu
