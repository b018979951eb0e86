#include "Platform/Pasteboard.h"

#include "Platform/Linux/X11Pasteboard.h"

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
    // Lives for the rest of the process: it serves the clipboard to other applications.
    static X11Pasteboard* const system = new X11Pasteboard();
    return *system;
}

void Pasteboard::setGeneral(Pasteboard* pasteboard)
{
    installed.store(pasteboard);
}

} // namespace vantu
