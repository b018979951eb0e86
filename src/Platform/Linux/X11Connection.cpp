#include "Platform/Linux/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <QHash>
#include <QSet>
#include <QMutex>
#include <mutex>

namespace vantu {

namespace {

QMutex errorMutex;
QHash<Display*, quint64> errorCounts;
// Connections whose loss the process survives, and the handler Xlib had before ours.
QSet<Display*> survivingDisplays;
XIOErrorHandler previousIOErrorHandler = nullptr;

int onIOError(Display* display)
{
    {
        QMutexLocker lock(&errorMutex);
        if (survivingDisplays.contains(display))
            return 0; // Xlib goes on to the connection's exit handler
    }
    return previousIOErrorHandler ? previousIOErrorHandler(display) : 0;
}

int countError(Display* display, XErrorEvent*)
{
    QMutexLocker lock(&errorMutex);
    ++errorCounts[display];
    return 0;
}

void installErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(countError); });
}

quint64 errorCount(Display* display)
{
    QMutexLocker lock(&errorMutex);
    return errorCounts.value(display);
}

} // namespace

X11Connection::X11Connection()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    installErrorHandler();
    m_display = XOpenDisplay(nullptr);
}

X11Connection::~X11Connection()
{
    if (m_display) {
        XCloseDisplay(m_display);
        QMutexLocker lock(&errorMutex);
        errorCounts.remove(m_display);
        survivingDisplays.remove(m_display);
    }
}

void X11Connection::survivesConnectionLoss(std::function<void()> lost)
{
    if (!m_display)
        return;
    static std::once_flag once;
    std::call_once(once, [] { previousIOErrorHandler = XSetIOErrorHandler(onIOError); });
    m_lost = std::move(lost);
    {
        QMutexLocker lock(&errorMutex);
        survivingDisplays.insert(m_display);
    }
    XSetIOErrorExitHandler(m_display, &X11Connection::connectionLost, this);
}

void X11Connection::connectionLost(_XDisplay*, void* connection)
{
    auto* self = static_cast<X11Connection*>(connection);
    if (self->m_broken)
        return;
    self->m_broken = true;
    if (self->m_lost)
        self->m_lost();
}

bool X11Connection::waitForEvent(const std::function<bool(XEvent&)>& match, QDeadlineTimer deadline,
                                 const std::function<void(XEvent&)>& other) const
{
    if (!m_display)
        return false;
    XFlush(m_display);
    for (;;) {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (match(event))
                return true;
            if (other)
                other(event);
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return false;
        pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
        poll(&descriptor, 1, int(qMin<qint64>(remaining, 100)));
    }
}

unsigned long X11Connection::rootWindow() const
{
    return m_display ? DefaultRootWindow(m_display) : 0;
}

unsigned long X11Connection::atom(const char* name) const
{
    return m_display ? XInternAtom(m_display, name, False) : 0;
}

QString X11Connection::atomName(unsigned long atom) const
{
    if (!m_display || atom == None)
        return {};
    X11ErrorTrap trap(m_display);
    char* name = XGetAtomName(m_display, atom);
    if (!name)
        return {};
    QString result = QString::fromUtf8(name);
    XFree(name);
    return trap.failed() ? QString() : result;
}

QList<quint32> X11Connection::Property::values() const
{
    QList<quint32> result;
    if (format != 32)
        return result;
    for (qsizetype i = 0; i + 4 <= data.size(); i += 4) {
        quint32 value;
        memcpy(&value, data.constData() + i, 4);
        result.append(value);
    }
    return result;
}

std::optional<X11Connection::Property> X11Connection::property(unsigned long window, unsigned long name,
                                                               bool deleteAfterRead, qint64 maxBytes) const
{
    if (!m_display || window == None || name == None)
        return std::nullopt;
    X11ErrorTrap trap(m_display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const long maxLongs = static_cast<long>((maxBytes + 3) / 4);
    const int status = XGetWindowProperty(m_display, window, name, 0, maxLongs, deleteAfterRead ? True : False,
                                          AnyPropertyType, &type, &format, &count, &remaining, &data);
    if (status != Success || trap.failed()) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    if (type == None) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    Property result;
    result.type = type;
    result.format = format;
    result.complete = remaining == 0;
    if (data) {
        if (format == 8) {
            result.data = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        } else if (format == 16) {
            const auto* items = reinterpret_cast<const short*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                const quint16 value = static_cast<quint16>(items[i]);
                result.data.append(reinterpret_cast<const char*>(&value), 2);
            }
        } else if (format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto* items = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                const quint32 value = static_cast<quint32>(items[i]);
                result.data.append(reinterpret_cast<const char*>(&value), 4);
            }
        }
        XFree(data);
    }
    return result;
}

std::optional<quint32> X11Connection::cardinal(unsigned long window, const char* name) const
{
    const auto value = property(window, atom(name));
    if (!value || value->format != 32 || value->values().isEmpty())
        return std::nullopt;
    return value->values().first();
}

X11ErrorTrap::X11ErrorTrap(_XDisplay* display)
    : m_display(display)
    , m_errorsBefore(display ? errorCount(display) : 0)
{
}

bool X11ErrorTrap::failed()
{
    if (!m_display)
        return true;
    XSync(m_display, False);
    return errorCount(m_display) != m_errorsBefore;
}

} // namespace vantu
