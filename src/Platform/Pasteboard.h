#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <qcorotask.h>

namespace vantu {

// One item of a pasteboard: (type, data) pairs in the item's order. Types are MIME types.
using PasteboardItem = QList<QPair<QString, QByteArray>>;

// The system's general pasteboard (the clipboard). Calls belong to the GUI thread.
class Pasteboard {
public:
    virtual ~Pasteboard();

    // Rises whenever the pasteboard's contents change: by another application or by this one.
    virtual qint64 changeCount() = 0;
    // Every item with every type whose data can be read (an item without readable data is an
    // empty list). Bounded in time: a slow or stuck owner yields fewer types, never a hang.
    virtual QList<PasteboardItem> readItems() = 0;
    // The same without holding the calling thread while another application answers (the GUI
    // thread awaits it). By default readItems(), for pasteboards that answer at once.
    virtual QCoro::Task<QList<PasteboardItem>> readItemsAsync();
    // Empties the pasteboard.
    virtual void clearContents() = 0;
    // Adds one item to the pasteboard (a pasteboard that holds a single item replaces it).
    virtual void writeItem(const PasteboardItem& item) = 0;

    // The process-wide pasteboard: the system's unless a test installed another.
    static Pasteboard& general();
    // Installs the object that general() returns (not owned); nullptr restores the system's. Tests.
    static void setGeneral(Pasteboard* pasteboard);
};

} // namespace vantu
