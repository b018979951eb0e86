#include "Platform/Linux/X11Pasteboard.h"

#include "Foundation/Log.h"
#include "Platform/DesktopQueue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <qcorofuture.h>

VANTU_LOGGING_CATEGORY(lcX11Pasteboard, "X11Pasteboard")

namespace vantu {

namespace {

const QString utf8TextType = QStringLiteral("text/plain;charset=utf-8");

// The markers by which an application asks clipboard histories not to keep an item. Linux
// histories (KDE's, and those that follow it) ignore the pasteboard conventions and honour only
// "x-kde-passwordManagerHint: secret".
const QString historyHintType = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray historyHintSecret = QByteArrayLiteral("secret");

// The item as served: one that asks not to be kept also carries the Linux histories' marker.
PasteboardItem withHistoryHint(PasteboardItem item)
{
    bool asksNotToBeKept = false;
    for (const auto& [type, data] : item) {
        if (type == historyHintType)
            return item;
        asksNotToBeKept = asksNotToBeKept || type == QLatin1String("org.nspasteboard.TransientType")
            || type == QLatin1String("org.nspasteboard.ConcealedType");
    }
    if (asksNotToBeKept)
        item.append({historyHintType, historyHintSecret});
    return item;
}

// Names under which X clients ask for UTF-8 text.
bool isTextAlias(const QString& name)
{
    return name == QStringLiteral("UTF8_STRING") || name == utf8TextType || name == QStringLiteral("text/plain")
        || name == QStringLiteral("TEXT");
}

} // namespace

X11Pasteboard::X11Pasteboard()
    : m_reader(std::make_shared<SharedReader>())
{
    Display* display = m_connection.display();
    if (!display) {
        qCWarning(lcX11Pasteboard) << "No X display; the clipboard is unavailable";
        return;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    m_window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    m_clipboard = m_connection.atom("CLIPBOARD");
    m_timestampProperty = m_connection.atom("_VANTU_TIMESTAMP");
    int errorBase = 0;
    if (XFixesQueryExtension(display, &m_fixesEventBase, &errorBase)) {
        XFixesSelectSelectionInput(display, m_window, m_clipboard,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                       | XFixesSelectionClientCloseNotifyMask);
    } else {
        m_fixesEventBase = -1;
        qCWarning(lcX11Pasteboard) << "No XFixes extension; clipboard changes by others go unnoticed";
    }
    XFlush(display);

    auto* notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &X11Pasteboard::processPendingEvents);
    // Xlib may have queued events while waiting for a reply; look at the queue before the loop sleeps.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11Pasteboard::processPendingEvents);
}

X11Pasteboard::~X11Pasteboard()
{
    if (m_connection.display() && m_window)
        XDestroyWindow(m_connection.display(), m_window);
}

void X11Pasteboard::processPendingEvents()
{
    Display* display = m_connection.display();
    if (!display)
        return;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        dispatch(event);
    }
}

void X11Pasteboard::dispatch(XEvent& event)
{
    if (m_fixesEventBase >= 0 && event.type == m_fixesEventBase + XFixesSelectionNotify) {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notify.selection != m_clipboard)
            return;
        if (m_ownTimestamps.contains(notify.selection_timestamp)
            && (notify.owner == m_window || notify.owner == None))
            return;
        ++m_changeCount;
        return;
    }
    switch (event.type) {
    case SelectionRequest:
        serve(event);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == m_clipboard && event.xselectionclear.window == m_window) {
            m_owning = false;
            m_contents.clear();
        }
        break;
    default:
        break;
    }
}

QStringList X11Pasteboard::servedTypes() const
{
    QStringList types;
    bool hasText = false;
    for (const auto& [type, data] : m_contents) {
        types << type;
        hasText = hasText || isTextAlias(type);
    }
    if (hasText) {
        for (const QString& alias : {QStringLiteral("UTF8_STRING"), utf8TextType, QStringLiteral("text/plain")}) {
            if (!types.contains(alias))
                types << alias;
        }
    }
    return types;
}

std::optional<QByteArray> X11Pasteboard::servedData(const QString& type) const
{
    for (const auto& [candidate, data] : m_contents) {
        if (candidate == type)
            return data;
    }
    if (isTextAlias(type)) {
        for (const auto& [candidate, data] : m_contents) {
            if (isTextAlias(candidate))
                return data;
        }
    }
    return std::nullopt;
}

void X11Pasteboard::serve(XEvent& event)
{
    Display* display = m_connection.display();
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;

    const Atom property = request.property != None ? request.property : request.target;
    X11ErrorTrap trap(display);
    if (request.selection == m_clipboard && request.owner == m_window && m_owning) {
        const QString target = m_connection.atomName(request.target);
        if (target == QStringLiteral("TARGETS")) {
            QList<long> atoms{static_cast<long>(m_connection.atom("TARGETS")),
                              static_cast<long>(m_connection.atom("TIMESTAMP"))};
            for (const QString& type : servedTypes())
                atoms << static_cast<long>(m_connection.atom(type.toUtf8().constData()));
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.constData()), int(atoms.size()));
            reply.xselection.property = property;
        } else if (target == QStringLiteral("TIMESTAMP")) {
            const long time = static_cast<long>(m_ownTime);
            XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            reply.xselection.property = property;
        } else if (const auto data = servedData(target)) {
            long maxRequest = XExtendedMaxRequestSize(display);
            if (maxRequest == 0)
                maxRequest = XMaxRequestSize(display);
            if (data->size() < maxRequest * 4 - 1024) {
                const Atom type = target == QStringLiteral("TEXT") ? m_connection.atom("UTF8_STRING")
                                                                    : request.target;
                XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data->constData()), int(data->size()));
                reply.xselection.property = property;
            } else {
                qCWarning(lcX11Pasteboard) << "Clipboard data too large to serve:" << data->size() << "bytes";
            }
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    if (trap.failed())
        qCDebug(lcX11Pasteboard) << "Clipboard requestor went away during a transfer";
}

unsigned long X11Pasteboard::serverTime()
{
    Display* display = m_connection.display();
    XChangeProperty(display, m_window, m_timestampProperty, XA_STRING, 8, PropModeAppend, nullptr, 0);
    Time time = CurrentTime;
    m_connection.waitForEvent(
        [&](XEvent& event) {
            if (event.type == PropertyNotify && event.xproperty.window == m_window
                && event.xproperty.atom == m_timestampProperty) {
                time = event.xproperty.time;
                return true;
            }
            return false;
        },
        QDeadlineTimer(1000), [this](XEvent& event) { dispatch(event); });
    return time;
}

qint64 X11Pasteboard::changeCount()
{
    if (Display* display = m_connection.display()) {
        // Every owner change the server made before this round trip has been reported by now.
        XSync(display, False);
        processPendingEvents();
    }
    return m_changeCount;
}

std::optional<QList<PasteboardItem>> X11Pasteboard::ownContents()
{
    Display* display = m_connection.display();
    if (!display)
        return QList<PasteboardItem>{};
    processPendingEvents();
    const Window owner = XGetSelectionOwner(display, m_clipboard);
    if (owner == None)
        return QList<PasteboardItem>{};
    if (owner == m_window)
        return m_owning ? QList<PasteboardItem>{m_contents} : QList<PasteboardItem>{};
    return std::nullopt;
}

QList<PasteboardItem> X11Pasteboard::readItems()
{
    if (auto contents = ownContents())
        return *contents;
    std::lock_guard lock(m_reader->mutex);
    return m_reader->reader.readItems();
}

QCoro::Task<QList<PasteboardItem>> X11Pasteboard::readItemsAsync()
{
    if (auto contents = ownContents())
        co_return *contents;
    // Another client's formats are asked for on the desktop queue: its answers may take a while,
    // and this thread serves our own clipboard meanwhile.
    QFuture<QList<PasteboardItem>> read = DesktopQueue::shared().run([reader = m_reader] {
        std::lock_guard lock(reader->mutex);
        return reader->reader.readItems();
    });
    co_await read;
    co_return read.result();
}

void X11Pasteboard::clearContents()
{
    Display* display = m_connection.display();
    if (!display)
        return;
    const Time time = serverTime();
    m_ownTimestamps.append(time);
    if (m_ownTimestamps.size() > 32)
        m_ownTimestamps.removeFirst();
    XSetSelectionOwner(display, m_clipboard, None, time);
    XFlush(display);
    m_owning = false;
    m_contents.clear();
    ++m_changeCount;
}

void X11Pasteboard::writeItem(const PasteboardItem& item)
{
    Display* display = m_connection.display();
    if (!display)
        return;
    const Time time = serverTime();
    m_ownTimestamps.append(time);
    if (m_ownTimestamps.size() > 32)
        m_ownTimestamps.removeFirst();
    m_contents = withHistoryHint(item);
    m_ownTime = time;
    XSetSelectionOwner(display, m_clipboard, m_window, time);
    m_owning = XGetSelectionOwner(display, m_clipboard) == m_window;
    if (!m_owning) {
        qCWarning(lcX11Pasteboard) << "Could not take the clipboard";
        m_contents.clear();
    }
    ++m_changeCount;
}

} // namespace vantu
