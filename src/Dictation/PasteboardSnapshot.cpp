#include "Dictation/PasteboardSnapshot.h"

namespace vantu {

PasteboardSnapshot PasteboardSnapshot::capture(Pasteboard& pasteboard)
{
    return PasteboardSnapshot{pasteboard.readItems()};
}

QCoro::Task<PasteboardSnapshot> PasteboardSnapshot::captureAsync(Pasteboard& pasteboard)
{
    PasteboardSnapshot snapshot;
    snapshot.items = co_await pasteboard.readItemsAsync();
    co_return snapshot;
}

} // namespace vantu
