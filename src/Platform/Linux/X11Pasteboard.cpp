#include "Platform/Linux/X11Pasteboard.h"

#include "Foundation/Log.h"
#include "Foundation/ThreadAffinity.h"
#include "Platform/DesktopQueue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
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

// The types under which `contents` is served.
QStringList servedTypes(const PasteboardItem& contents)
{
    QStringList types;
    bool hasText = false;
    for (const auto& [type, data] : contents) {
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

std::optional<QByteArray> servedData(const PasteboardItem& contents, const QString& type)
{
    for (const auto& [candidate, data] : contents) {
        if (candidate == type)
            return data;
    }
    if (isTextAlias(type)) {
        for (const auto& [candidate, data] : contents) {
            if (isTextAlias(candidate))
                return data;
        }
    }
    return std::nullopt;
}

// An unmapped window that owns selections and receives the PropertyNotify of its own properties.
unsigned long makeSelectionWindow(Display* display)
{
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    return XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                         CWEventMask, &attributes);
}

// The server's time now: a zero-length append to a property of `window` on `connection`, whose
// PropertyNotify carries it; every other event goes to `other`. CurrentTime when the server did not
// answer within a second.
unsigned long serverTimeThrough(X11Connection& connection, unsigned long window, unsigned long property,
                                const std::function<void(XEvent&)>& other)
{
    XChangeProperty(connection.display(), window, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    Time time = CurrentTime;
    connection.waitForEvent(
        [&](XEvent& event) {
            if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == property) {
                time = event.xproperty.time;
                return true;
            }
            return false;
        },
        QDeadlineTimer(1000), other);
    return time;
}

} // namespace

bool serveClipboardRequest(X11Connection& connection, const XEvent& event, unsigned long clipboard,
                           unsigned long window, const PasteboardItem* contents, unsigned long ownTime)
{
    const XSelectionRequestEvent& request = event.xselectionrequest;
    Display* display = connection.display();
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;

    bool servedItsData = false;
    const Atom property = request.property != None ? request.property : request.target;
    X11ErrorTrap trap(display);
    if (request.selection == clipboard && request.owner == window && contents) {
        const QString target = connection.atomName(request.target);
        if (target == QStringLiteral("TARGETS")) {
            QList<long> atoms{static_cast<long>(connection.atom("TARGETS")),
                              static_cast<long>(connection.atom("TIMESTAMP"))};
            for (const QString& type : servedTypes(*contents))
                atoms << static_cast<long>(connection.atom(type.toUtf8().constData()));
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.constData()), int(atoms.size()));
            reply.xselection.property = property;
        } else if (target == QStringLiteral("TIMESTAMP")) {
            const long time = static_cast<long>(ownTime);
            XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            reply.xselection.property = property;
        } else if (const auto data = servedData(*contents, target)) {
            long maxRequest = XExtendedMaxRequestSize(display);
            if (maxRequest == 0)
                maxRequest = XMaxRequestSize(display);
            if (data->size() < maxRequest * 4 - 1024) {
                const Atom type = target == QStringLiteral("TEXT") ? connection.atom("UTF8_STRING") : request.target;
                XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data->constData()), int(data->size()));
                reply.xselection.property = property;
                servedItsData = true;
            } else {
                qCWarning(lcX11Pasteboard) << "Clipboard data too large to serve:" << data->size() << "bytes";
            }
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    if (trap.failed()) {
        qCDebug(lcX11Pasteboard) << "Clipboard requestor went away during a transfer";
        return false;
    }
    return servedItsData;
}

X11Pasteboard::X11Pasteboard()
    : m_reader(std::make_shared<SharedReader>())
    , m_pasteChannel(std::make_shared<X11PasteChannel>([this](PasteboardItem item, unsigned long time) {
        // From the desktop queue; this pasteboard lives as long as the process.
        QMetaObject::invokeMethod(this, [this, item = std::move(item), time] { adopt(item, time); },
                                  Qt::QueuedConnection);
    }))
{
    Display* display = m_connection.display();
    if (!display) {
        qCWarning(lcX11Pasteboard) << "No X display; the clipboard is unavailable";
        return;
    }
    m_window = makeSelectionWindow(display);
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

void X11Pasteboard::serve(XEvent& event)
{
    serveClipboardRequest(m_connection, event, m_clipboard, m_window,
                          m_owning ? &m_contents : nullptr, m_ownTime);
}

unsigned long X11Pasteboard::serverTime()
{
    return serverTimeThrough(m_connection, m_window, m_timestampProperty, [this](XEvent& event) { dispatch(event); });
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

std::shared_ptr<PasteChannel> X11Pasteboard::pasteChannel()
{
    return m_pasteChannel;
}

void X11Pasteboard::adopt(const PasteboardItem& item, unsigned long time)
{
    VANTU_ASSERT_GUI_THREAD();
    Display* display = m_connection.display();
    if (!display)
        return;
    // The SelectionClear of the paste taking the clipboard from us is in by now (the paste has
    // seen its own owner change since); handled after this, it would drop the adopted contents.
    processPendingEvents();
    m_ownTimestamps.append(time);
    if (m_ownTimestamps.size() > 32)
        m_ownTimestamps.removeFirst();
    // No round trip: the server ignores an owner change older than the last one, and a later
    // owner's change reaches us as a SelectionClear.
    m_contents = withHistoryHint(item);
    m_ownTime = time;
    m_owning = true;
    XSetSelectionOwner(display, m_clipboard, m_window, time);
    XFlush(display);
    ++m_changeCount;
}

// MARK: - The paste channel

X11PasteChannel::X11PasteChannel(std::function<void(PasteboardItem, unsigned long)> handBack)
    : m_handBack(std::move(handBack))
{
    Display* display = m_connection.display();
    if (!display)
        return;
    m_window = makeSelectionWindow(display);
    m_clipboard = m_connection.atom("CLIPBOARD");
    m_timestampProperty = m_connection.atom("_VANTU_PASTE_TIMESTAMP");
    int eventBase = 0, errorBase = 0;
    m_hasClientIds = XResQueryExtension(display, &eventBase, &errorBase);
    if (!m_hasClientIds)
        qCWarning(lcX11Pasteboard) << "No X-Resource extension; any client's read counts as the paste's";
    XFlush(display);
}

X11PasteChannel::~X11PasteChannel()
{
    if (m_connection.display() && m_window)
        XDestroyWindow(m_connection.display(), m_window);
}

unsigned long X11PasteChannel::clientOf(unsigned long window)
{
    Display* display = m_connection.display();
    if (!m_hasClientIds || window == None || window == PointerRoot)
        return 0;
    XResClientIdSpec spec{};
    spec.client = window;
    spec.mask = XRES_CLIENT_ID_XID_MASK;
    long count = 0;
    XResClientIdValue* values = nullptr;
    X11ErrorTrap trap(display);
    unsigned long client = 0;
    if (XResQueryClientIds(display, 1, &spec, &count, &values) == Success && !trap.failed()) {
        for (long i = 0; i < count; ++i) {
            if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_XID) {
                client = values[i].spec.client;
                break;
            }
        }
        XResClientIdsDestroy(count, values);
    }
    return client;
}

unsigned long X11PasteChannel::serverTime()
{
    return serverTimeThrough(m_connection, m_window, m_timestampProperty, [this](XEvent& event) { handle(event); });
}

void X11PasteChannel::handle(XEvent& event)
{
    switch (event.type) {
    case SelectionRequest: {
        const bool served = serveClipboardRequest(m_connection, event, m_clipboard, m_window,
                                                  m_owning ? &m_contents : nullptr, m_ownTime);
        // The focused client unknown: any reader counts.
        if (served && !m_read && (m_focusedClient == 0 || clientOf(event.xselectionrequest.requestor) == m_focusedClient))
            m_read = true;
        break;
    }
    case SelectionClear:
        if (event.xselectionclear.selection == m_clipboard && event.xselectionclear.window == m_window)
            m_owning = false;
        break;
    default:
        break;
    }
}

void X11PasteChannel::drain()
{
    Display* display = m_connection.display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}

bool X11PasteChannel::offer(const PasteboardItem& item)
{
    Display* display = m_connection.display();
    if (!display || !m_window)
        return false;
    // What arrived since the last paste (requests for what it handed back late, its clear).
    drain();
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    m_focusedClient = clientOf(focus);
    m_read = false;
    m_contents = withHistoryHint(item);
    m_ownTime = serverTime();
    if (m_ownTime == CurrentTime)
        return false;
    XSetSelectionOwner(display, m_clipboard, m_window, m_ownTime);
    m_owning = XGetSelectionOwner(display, m_clipboard) == m_window;
    m_offeredAt.start();
    if (!m_owning)
        qCWarning(lcX11Pasteboard) << "Could not take the clipboard for a paste";
    return m_owning;
}

bool X11PasteChannel::serveUntilFocusedClientReads(std::chrono::milliseconds atLeast, std::chrono::milliseconds timeout)
{
    if (!m_connection.display() || !m_owning)
        return false;
    const auto remainingUntil = [this](std::chrono::milliseconds since) {
        return QDeadlineTimer(std::max<qint64>(0, since.count() - m_offeredAt.elapsed()));
    };
    drain();
    if (!m_read)
        m_connection.waitForEvent([this](XEvent& event) {
            handle(event);
            return m_read || !m_owning;
        }, remainingUntil(timeout));
    // Readers that ask for more than one format get them all from the same contents.
    if (m_read && m_owning)
        m_connection.waitForEvent([this](XEvent& event) {
            handle(event);
            return !m_owning;
        }, remainingUntil(atLeast));
    return m_read;
}

bool X11PasteChannel::restore(const QList<PasteboardItem>& items)
{
    Display* display = m_connection.display();
    if (!display)
        return false;
    drain();
    if (!m_owning)
        return false;
    // Without an answer from the server, the time of the offer still orders the change after ours.
    unsigned long time = serverTime();
    if (time == CurrentTime)
        time = m_ownTime;
    if (items.isEmpty()) {
        XSetSelectionOwner(display, m_clipboard, None, time);
        XFlush(display);
        m_owning = false;
        return true;
    }
    // The pasteboard on the GUI thread takes the contents back and serves them from then on; until
    // its owner change arrives this channel goes on serving the text, so no reader is left waiting.
    m_handBack(items.constLast(), time);
    m_connection.waitForEvent([this](XEvent& event) {
        handle(event);
        return !m_owning;
    }, QDeadlineTimer(handBackTimeout));
    return true;
}

} // namespace vantu
