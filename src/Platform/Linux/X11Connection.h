#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct _XDisplay;
union _XEvent;

namespace vantu {

// One connection of our own to the X server, opened on construction. Errors of requests on it never
// end the process: they are counted, and an X11ErrorTrap tells whether requests failed. Losing the
// connection ends the process, as Xlib does, unless survivesConnectionLoss() was called.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Null when no X server could be reached (no DISPLAY, or a Wayland session without Xwayland).
    _XDisplay* display() const { return m_display; }
    bool isOpen() const { return m_display != nullptr; }
    unsigned long rootWindow() const;

    unsigned long atom(const char* name) const;
    QString atomName(unsigned long atom) const;

    // A window property in full (up to `maxBytes`), with its type and format. Absent when the
    // window or property does not exist.
    struct Property {
        unsigned long type = 0;
        int format = 0;
        QByteArray data;          // format 8: bytes; format 16/32: one quint16/quint32 per item
        bool complete = true;     // false when the property was longer than `maxBytes`
        QList<quint32> values() const;  // format 32 items
    };
    std::optional<Property> property(unsigned long window, unsigned long property,
                                     bool deleteAfterRead = false, qint64 maxBytes = 1 << 20) const;
    std::optional<quint32> cardinal(unsigned long window, const char* name) const;

    // Keeps the process alive when the server closes this connection: `lost` runs once, inside the
    // Xlib call that found out, and must only take note; the connection then answers nothing.
    void survivesConnectionLoss(std::function<void()> lost);
    bool isBroken() const { return m_broken; }

    // Flushes, then reads events until `match` accepts one (true) or the deadline passes (false);
    // every other event goes to `other` when given. Blocks the calling thread meanwhile.
    bool waitForEvent(const std::function<bool(_XEvent&)>& match, QDeadlineTimer deadline,
                      const std::function<void(_XEvent&)>& other = {}) const;

private:
    static void connectionLost(_XDisplay* display, void* connection);

    _XDisplay* m_display = nullptr;
    bool m_broken = false;
    std::function<void()> m_lost;
};

// Counts the X errors of one connection between its construction and failed() (which waits for
// the server to process every request sent so far).
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay* display);
    bool failed();

private:
    _XDisplay* m_display;
    quint64 m_errorsBefore;
};

} // namespace vantu
