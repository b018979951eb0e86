#pragma once

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11SelectionReader.h"
#include "Platform/Pasteboard.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

union _XEvent;

namespace vantu {

class X11PasteChannel;

// The X11 CLIPBOARD selection through a connection of our own. The change count is our own
// counter, raised on every owner change (XFixes) and on our own writes. While this process owns
// the clipboard it serves the written item to every requestor, from the GUI thread's event loop.
// A paste goes through its X11PasteChannel instead, on the desktop queue, which hands the restored
// contents back to this object (adopt()) to be served from then on.
// Another owner's formats are read by an X11SelectionReader on a connection of its own (its time
// limits apply); readItemsAsync() does that on the desktop queue, so the GUI thread never waits for
// a slow owner. An item marked transient or concealed is also served with
// "x-kde-passwordManagerHint: secret", which keeps it out of clipboard histories.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    X11Pasteboard();
    ~X11Pasteboard() override;

    qint64 changeCount() override;
    QList<PasteboardItem> readItems() override;
    QCoro::Task<QList<PasteboardItem>> readItemsAsync() override;
    void clearContents() override;
    void writeItem(const PasteboardItem& item) override;
    std::shared_ptr<PasteChannel> pasteChannel() override;

private:
    void processPendingEvents();
    void dispatch(_XEvent& event);
    void serve(_XEvent& event);
    // What this process holds, or that nobody holds anything; absent when another client owns the
    // clipboard.
    std::optional<QList<PasteboardItem>> ownContents();
    unsigned long serverTime();
    // Owns the clipboard with `item` as of `time`, a timestamp the paste channel got from the server.
    void adopt(const PasteboardItem& item, unsigned long time);

    X11Connection m_connection;
    unsigned long m_window = 0;
    unsigned long m_clipboard = 0;
    unsigned long m_timestampProperty = 0;
    int m_fixesEventBase = -1;
    qint64 m_changeCount = 0;
    bool m_owning = false;
    unsigned long m_ownTime = 0;
    QList<unsigned long> m_ownTimestamps;  // of our own owner changes, whose notifications we skip
    PasteboardItem m_contents;
    // Shared with the reads under way on the desktop queue, which may outlive this object.
    struct SharedReader {
        std::mutex mutex;
        X11SelectionReader reader;
    };
    std::shared_ptr<SharedReader> m_reader;
    std::shared_ptr<X11PasteChannel> m_pasteChannel;
};

// A paste's own X connection and window (see PasteChannel). Used on the desktop queue only, one
// paste at a time. The focused window's client is told by the X-Resource extension: each request
// for the text's data names its requestor's window, whose client is compared with the client of
// the focus window at offer(). Without the extension, or with no focus window, any client's read
// counts. restore() hands non-empty contents to `handBack` (which passes them to the GUI thread's
// pasteboard) and serves the text until that owner change arrives, `handBackTimeout` at most.
class X11PasteChannel final : public PasteChannel {
public:
    static constexpr std::chrono::milliseconds handBackTimeout{1000};

    explicit X11PasteChannel(std::function<void(PasteboardItem, unsigned long)> handBack);
    ~X11PasteChannel() override;

    bool offer(const PasteboardItem& item) override;
    bool serveUntilFocusedClientReads(std::chrono::milliseconds atLeast, std::chrono::milliseconds timeout) override;
    bool restore(const QList<PasteboardItem>& items) override;

private:
    void handle(_XEvent& event);
    void drain();
    unsigned long serverTime();
    // The X client (its resource base) that created `window`; 0 when unknown.
    unsigned long clientOf(unsigned long window);

    std::function<void(PasteboardItem, unsigned long)> m_handBack;
    X11Connection m_connection;
    unsigned long m_window = 0;
    unsigned long m_clipboard = 0;
    unsigned long m_timestampProperty = 0;
    bool m_hasClientIds = false;
    bool m_owning = false;
    bool m_read = false;
    unsigned long m_focusedClient = 0;
    unsigned long m_ownTime = 0;
    PasteboardItem m_contents;
    QElapsedTimer m_offeredAt;
};

// Answers one SelectionRequest event for `clipboard` owned by `window` with `contents` (none:
// refused). True when the requestor got the contents' data, not just their formats or the time.
bool serveClipboardRequest(X11Connection& connection, const _XEvent& event, unsigned long clipboard,
                           unsigned long window, const PasteboardItem* contents, unsigned long ownTime);

} // namespace vantu
