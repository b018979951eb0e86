#include "Dictation/PasteboardSnapshot.h"

namespace vantu {

PasteboardSnapshot PasteboardSnapshot::capture(Pasteboard& pasteboard)
{
    return PasteboardSnapshot{pasteboard.readItems()};
}

} // namespace vantu
