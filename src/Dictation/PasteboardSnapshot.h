#pragma once

#include "Platform/Pasteboard.h"

#include <QList>
#include <qcorotask.h>

namespace vantu {

// The general pasteboard's contents at one moment: its items in order, each with the (type, data)
// pairs that could be read, in the item's type order.
struct PasteboardSnapshot {
    QList<PasteboardItem> items;

    static PasteboardSnapshot capture(Pasteboard& pasteboard);
    // The same, awaited: another application's clipboard is read without holding this thread.
    static QCoro::Task<PasteboardSnapshot> captureAsync(Pasteboard& pasteboard);

    friend bool operator==(const PasteboardSnapshot&, const PasteboardSnapshot&) = default;
};

} // namespace vantu
