#include "Platform/Linux/X11SelectionReader.h"

#include "Foundation/Log.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

VANTU_LOGGING_CATEGORY(lcX11SelectionReader, "X11SelectionReader")

namespace vantu {

namespace {

// Targets that describe the selection rather than hold its contents.
bool isMetaTarget(const QString& name)
{
    static const QStringList meta = {
        QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"), QStringLiteral("TIMESTAMP"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"), QStringLiteral("INSERT_SELECTION"),
        QStringLiteral("INSERT_PROPERTY"), QStringLiteral("INCR"),
    };
    return meta.contains(name);
}

} // namespace

X11SelectionReader::X11SelectionReader()
{
    Display* display = m_connection.display();
    if (!display)
        return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    m_window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &attributes);
    m_clipboard = m_connection.atom("CLIPBOARD");
    m_transferProperty = m_connection.atom("_VANTU_SELECTION");
    XFlush(display);
}

X11SelectionReader::~X11SelectionReader()
{
    if (m_connection.display() && m_window)
        XDestroyWindow(m_connection.display(), m_window);
}

std::optional<QByteArray> X11SelectionReader::convert(unsigned long target, QDeadlineTimer deadline, int* format)
{
    Display* display = m_connection.display();
    XDeleteProperty(display, m_window, m_transferProperty);
    XConvertSelection(display, m_clipboard, target, m_transferProperty, m_window, CurrentTime);
    Atom replyProperty = None;
    const bool answered = m_connection.waitForEvent(
        [&](XEvent& event) {
            if (event.type == SelectionNotify && event.xselection.requestor == m_window
                && event.xselection.selection == m_clipboard && event.xselection.target == target) {
                replyProperty = event.xselection.property;
                return true;
            }
            return false;
        },
        deadline);
    if (!answered || replyProperty == None)
        return std::nullopt;

    auto value = m_connection.property(m_window, m_transferProperty, true, maxFormatBytes);
    if (!value || !value->complete)
        return std::nullopt;
    if (value->type != m_connection.atom("INCR")) {
        *format = value->format;
        return value->data;
    }
    // Incremental transfer: the owner writes chunks, each after we deleted the previous one; a
    // chunk of length zero ends it.
    QByteArray data;
    for (;;) {
        const bool chunk = m_connection.waitForEvent(
            [&](XEvent& event) {
                return event.type == PropertyNotify && event.xproperty.window == m_window
                    && event.xproperty.atom == m_transferProperty && event.xproperty.state == PropertyNewValue;
            },
            deadline);
        if (!chunk)
            return std::nullopt;
        value = m_connection.property(m_window, m_transferProperty, true, maxFormatBytes);
        if (!value || !value->complete)
            return std::nullopt;
        if (value->data.isEmpty()) {
            *format = value->format;
            return data;
        }
        data += value->data;
        if (data.size() > maxFormatBytes)
            return std::nullopt;
    }
}

QList<PasteboardItem> X11SelectionReader::readItems()
{
    Display* display = m_connection.display();
    if (!display || XGetSelectionOwner(display, m_clipboard) == None)
        return {};

    const QDeadlineTimer total(readTimeoutMs);
    PasteboardItem item;
    int format = 0;
    const auto targets = convert(m_connection.atom("TARGETS"),
                                 QDeadlineTimer(qMin<qint64>(formatTimeoutMs, total.remainingTime())), &format);
    if (!targets || format != 32) {
        qCDebug(lcX11SelectionReader) << "Clipboard owner did not list its formats";
        return {item};
    }
    for (qsizetype i = 0; i + 4 <= targets->size(); i += 4) {
        quint32 target;
        memcpy(&target, targets->constData() + i, 4);
        const QString name = m_connection.atomName(target);
        if (name.isEmpty() || isMetaTarget(name))
            continue;
        if (total.hasExpired()) {
            qCDebug(lcX11SelectionReader) << "Clipboard owner too slow; formats left unread from" << name;
            break;
        }
        const auto data = convert(target, QDeadlineTimer(qMin<qint64>(formatTimeoutMs, total.remainingTime())),
                                  &format);
        // Only byte data travels between pasteboards; atom lists and numbers are descriptions.
        if (data && format == 8)
            item.append({name, *data});
    }
    return {item};
}

} // namespace vantu
