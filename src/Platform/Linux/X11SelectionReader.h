#pragma once

#include "Platform/Linux/X11Connection.h"
#include "Platform/Pasteboard.h"

#include <QDeadlineTimer>
#include <optional>

namespace vantu {

// Reads another client's CLIPBOARD selection through a connection and a window of its own, on the
// thread that calls it: the owner's answers are waited for there, so a slow or stuck owner holds
// only that thread. Each format waits at most `formatTimeoutMs`, a read `readTimeoutMs` in all, and
// formats are kept up to `maxFormatBytes`. One thread at a time.
class X11SelectionReader {
public:
    static constexpr int formatTimeoutMs = 250;
    static constexpr int readTimeoutMs = 1500;
    static constexpr qint64 maxFormatBytes = 8 << 20;

    X11SelectionReader();
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The owner's one item with every type whose data could be read; nothing when the clipboard
    // has no owner or no X server could be reached.
    QList<PasteboardItem> readItems();

private:
    std::optional<QByteArray> convert(unsigned long target, QDeadlineTimer deadline, int* format);

    X11Connection m_connection;
    unsigned long m_window = 0;
    unsigned long m_clipboard = 0;
    unsigned long m_transferProperty = 0;
};

} // namespace vantu
