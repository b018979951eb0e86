#include "Platform/Pasteboard.h"

#include "Platform/SystemPlatform.h"

#include <atomic>

namespace vantu {

namespace {
std::atomic<Pasteboard*> installedPasteboard{nullptr};
}

PasteChannel::~PasteChannel() = default;
Pasteboard::~Pasteboard() = default;

QCoro::Task<QList<PasteboardItem>> Pasteboard::readItemsAsync()
{
    co_return readItems();
}

Pasteboard& Pasteboard::general()
{
    if (Pasteboard* pasteboard = installedPasteboard.load())
        return *pasteboard;
    return SystemPlatform::pasteboard();
}

void Pasteboard::setGeneral(Pasteboard* pasteboard)
{
    installedPasteboard.store(pasteboard);
}

} // namespace vantu
