#pragma once

#include "Platform/Linux/X11Connection.h"
#include "Platform/Pasteboard.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <functional>

union _XEvent;

namespace vantu {

// The X11 CLIPBOARD selection through a connection of our own. The change count is our own
// counter, raised on every owner change (XFixes) and on our own writes. While this process owns
// the clipboard it serves the written item to every requestor, from the GUI thread's event loop.
// Reading another owner's formats waits at most `formatTimeout` per format and `readTimeout` in all,
// and keeps formats up to `maxFormatBytes`. An item marked transient or concealed is also served
// with "x-kde-passwordManagerHint: secret", which keeps it out of clipboard histories.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    static constexpr int formatTimeoutMs = 250;
    static constexpr int readTimeoutMs = 1500;
    static constexpr qint64 maxFormatBytes = 8 << 20;

    X11Pasteboard();
    ~X11Pasteboard() override;

    qint64 changeCount() override;
    QList<PasteboardItem> readItems() override;
    void clearContents() override;
    void writeItem(const PasteboardItem& item) override;

private:
    void processPendingEvents();
    void dispatch(_XEvent& event);
    void serve(_XEvent& event);
    // Processes events until `match` accepts one (which is not dispatched) or the deadline passes.
    bool waitForEvent(const std::function<bool(_XEvent&)>& match, QDeadlineTimer deadline);
    std::optional<QByteArray> convert(unsigned long target, QDeadlineTimer deadline, int* format);
    unsigned long serverTime();
    std::optional<QByteArray> servedData(const QString& type) const;
    QStringList servedTypes() const;

    X11Connection m_connection;
    unsigned long m_window = 0;
    unsigned long m_clipboard = 0;
    unsigned long m_transferProperty = 0;
    unsigned long m_timestampProperty = 0;
    int m_fixesEventBase = -1;
    qint64 m_changeCount = 0;
    bool m_owning = false;
    unsigned long m_ownTime = 0;
    QList<unsigned long> m_ownTimestamps;  // of our own owner changes, whose notifications we skip
    PasteboardItem m_contents;
};

} // namespace vantu
