#pragma once

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11SelectionReader.h"
#include "Platform/Pasteboard.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

union _XEvent;

namespace vantu {

// The X11 CLIPBOARD selection through a connection of our own. The change count is our own
// counter, raised on every owner change (XFixes) and on our own writes. While this process owns
// the clipboard it serves the written item to every requestor, from the GUI thread's event loop.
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

private:
    void processPendingEvents();
    void dispatch(_XEvent& event);
    void serve(_XEvent& event);
    // What this process holds, or that nobody holds anything; absent when another client owns the
    // clipboard.
    std::optional<QList<PasteboardItem>> ownContents();
    unsigned long serverTime();
    std::optional<QByteArray> servedData(const QString& type) const;
    QStringList servedTypes() const;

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
};

} // namespace vantu
