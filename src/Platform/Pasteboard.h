#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <memory>
#include <qcorotask.h>

namespace vantu {

// One item of a pasteboard: (type, data) pairs in the item's order. Types are MIME types.
using PasteboardItem = QList<QPair<QString, QByteArray>>;

// A paste's own hold on the clipboard: it puts the text there, serves it to the window the text is
// for, tells whether that window read it, and puts the user's contents back. One paste at a time,
// all on one thread (the desktop queue): every call may wait on the clipboard's readers.
class PasteChannel {
public:
    virtual ~PasteChannel();

    // Puts `item` on the clipboard and notes which client has the window with the keyboard focus.
    // False when the clipboard could not be taken.
    virtual bool offer(const PasteboardItem& item) = 0;
    // Serves the offered item until the focused window's client has read its data (asking which
    // formats there are does not count, nor do other clients such as clipboard histories) and
    // `atLeast` has passed since offer(), or until `timeout` has passed since offer(), or until
    // another client takes the clipboard. Returns whether the focused client read it.
    virtual bool serveUntilFocusedClientReads(std::chrono::milliseconds atLeast,
                                              std::chrono::milliseconds timeout) = 0;
    // Puts `items` back (none: an empty clipboard), unless another client has taken the clipboard
    // since offer(); false when it was left alone.
    virtual bool restore(const QList<PasteboardItem>& items) = 0;
};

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

    // The side of the pasteboard that a paste uses, off the GUI thread (see PasteChannel).
    virtual std::shared_ptr<PasteChannel> pasteChannel() = 0;

    // The process-wide pasteboard: the system's unless a test installed another.
    static Pasteboard& general();
    // Installs the object that general() returns (not owned); nullptr restores the system's. Tests.
    static void setGeneral(Pasteboard* pasteboard);
};

} // namespace vantu
