#include "Platform/Linux/X11KeyboardEventTap.h"

#include "Foundation/Log.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/XkbKeyboardLayout.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <QSocketNotifier>

#include <array>
#include <bitset>
#include <map>
#include <set>
#include <utility>

VANTU_LOGGING_CATEGORY(lcKeyboardEventTap, "KeyboardEventTap")

namespace vantu {

namespace {

constexpr quint64 shiftFlag = 0x20000;
constexpr quint64 controlFlag = 0x40000;
constexpr quint64 optionFlag = 0x80000;
constexpr quint64 commandFlag = 0x100000;
constexpr quint64 fnFlag = 0x800000;
constexpr quint16 escapeKeyCode = 53;

// The modifier flag a held key adds: the eight side-specific modifier keys and Fn.
quint64 flagOfKey(quint16 keyCode)
{
    switch (keyCode) {
    case 56:
    case 60: return shiftFlag;
    case 59:
    case 62: return controlFlag;
    case 58:
    case 61: return optionFlag;
    case 55:
    case 54: return commandFlag;
    case 63: return fnFlag;
    default: return 0;
    }
}

// The modifier keys (54–62, Caps Lock among them) and Fn (63) arrive as flag changes.
bool arrivesAsFlagsChange(quint16 keyCode)
{
    return keyCode >= 54 && keyCode <= 63;
}

// One passive key grab: an X keycode with an exact modifier state.
using KeyGrab = std::pair<int, unsigned int>;
using KeySet = std::bitset<256>;

quint16 keyCodeOf(const XkbKeyMapping& mapping, int xKeycode)
{
    if (const std::optional<quint16> code = mapping.keyCode(quint32(xKeycode)))
        return *code;
    return quint16(X11KeyboardEventTap::untranslatedKeyCodeBase + xKeycode);
}

quint64 flagsOf(const XkbKeyMapping& mapping, const KeySet& held)
{
    quint64 result = 0;
    for (int key = 0; key < 256; ++key) {
        if (held.test(size_t(key)))
            result |= flagOfKey(keyCodeOf(mapping, key));
    }
    return result;
}

KeySet keysHeld(Display* display)
{
    char keys[32];
    XQueryKeymap(display, keys);
    KeySet held;
    for (int key = 0; key < 256; ++key)
        held.set(size_t(key), (keys[key / 8] >> (key % 8)) & 1);
    return held;
}

} // namespace

struct X11KeyboardEventTap::Session {
    quint64 id = 0;
    X11Connection observer;
    X11Connection grabber;
    std::unique_ptr<QSocketNotifier> observerNotifier;
    std::unique_ptr<QSocketNotifier> grabberNotifier;
    int inputOpcode = 0;
    XkbKeyMapping mapping;
    // The X modifier bit each X keycode sets (0 for none), from the server's modifier map.
    std::array<unsigned int, 256> modifierMasks{};
    // Keys held, from the raw stream.
    KeySet held;
    // Keys whose core press the grabs delivered and whose release has not come: a second press of
    // one is an auto-repeat.
    KeySet coreDown;
    // Keys pressed while the whole keyboard was grabbed and not yet released.
    KeySet pressedUnderKeyboardGrab;
    std::set<KeyGrab> keyGrabs;
    bool keyboardGrabbed = false;
    bool readScheduled = false;

    bool isBroken() const { return observer.isBroken() || grabber.isBroken(); }
    Window root() const { return DefaultRootWindow(grabber.display()); }

    quint16 keyCodeOf(int xKeycode) const { return vantu::keyCodeOf(mapping, xKeycode); }
    quint64 flags() const { return flagsOf(mapping, held); }

    // The X modifier bits of a key-code pair (left and right key); `fallback` when the server maps
    // neither.
    std::set<unsigned int> masksOf(quint16 left, quint16 right, unsigned int fallback) const
    {
        std::set<unsigned int> masks;
        for (const quint16 code : {left, right}) {
            if (const std::optional<quint32> key = mapping.xkbKeycode(code); key && *key < 256 && modifierMasks[*key])
                masks.insert(modifierMasks[*key]);
        }
        if (masks.empty())
            masks.insert(fallback);
        return masks;
    }
};

X11KeyboardEventTap::X11KeyboardEventTap(XkbKeyboardLayout& layout, X11PermissionProbe::InputVersionQuery inputVersion)
    : m_layout(layout), m_inputVersion(std::move(inputVersion))
{
}

X11KeyboardEventTap::~X11KeyboardEventTap()
{
    if (m_session && !m_session->isBroken())
        releaseGrabs(m_session.get());
}

bool X11KeyboardEventTap::start(Handler handler)
{
    if (X11PermissionProbe::isWaylandSession()) {
        qCWarning(lcKeyboardEventTap) << "A Wayland session keeps other applications' keys from us: global keys are not observed";
        return false;
    }
    if (m_session && !m_session->isBroken()) {
        m_handler = std::move(handler);
        return true;
    }
    std::unique_ptr<Session> session = openSession();
    if (!session)
        return false;
    retireSession();
    m_handler = std::move(handler);
    m_session = std::move(session);
    applyRules(m_session.get());
    return true;
}

void X11KeyboardEventTap::stop()
{
    m_handler = nullptr;
    if (m_session && !m_session->isBroken())
        releaseGrabs(m_session.get());
    retireSession();
}

void X11KeyboardEventTap::enable()
{
    if (!m_handler || (m_session && !m_session->isBroken()))
        return;
    retireSession();
    std::unique_ptr<Session> session = openSession();
    if (!session) {
        qCWarning(lcKeyboardEventTap) << "Cannot observe keys again: the global shortcut is off until the next start";
        return;
    }
    m_session = std::move(session);
    applyRules(m_session.get());
    qCInfo(lcKeyboardEventTap) << "Observing keys again on a new connection";
}

void X11KeyboardEventTap::setSwallowRules(const SwallowRules& rules)
{
    m_rules = rules;
    if (m_session && !m_session->isBroken())
        applyRules(m_session.get());
}

std::optional<quint64> X11KeyboardEventTap::currentFlags()
{
    if (m_session && !m_session->isBroken())
        return m_session->flags();
    X11Connection connection;
    if (!connection.display())
        return std::nullopt;
    return flagsOf(m_layout.keyMapping().value_or(XkbKeyMapping()), keysHeld(connection.display()));
}

std::unique_ptr<X11KeyboardEventTap::Session> X11KeyboardEventTap::openSession()
{
    auto session = std::make_unique<Session>();
    Display* observer = session->observer.display();
    Display* grabber = session->grabber.display();
    if (!observer || !grabber) {
        qCWarning(lcKeyboardEventTap) << "No X server: global keys are not observed";
        return nullptr;
    }
    const QVersionNumber version = m_inputVersion ? m_inputVersion(observer) : X11PermissionProbe::queryInputVersion(observer);
    int event = 0, error = 0;
    if (version.isNull() || version < X11PermissionProbe::requiredInputVersion()
        || !XQueryExtension(observer, "XInputExtension", &session->inputOpcode, &event, &error)) {
        qCWarning(lcKeyboardEventTap).noquote()
            << QStringLiteral("The X server offers XInput %1; global keys need %2 or later")
                   .arg(version.isNull() ? QStringLiteral("none") : version.toString(),
                        X11PermissionProbe::requiredInputVersion().toString());
        return nullptr;
    }

    Session* raw = session.get();
    session->id = ++m_lastSessionID;
    // Runs inside an Xlib call: only take note, and deal with it at the next event-loop turn.
    const auto lost = [this, id = session->id] {
        QMetaObject::invokeMethod(&m_context, [this, id] { connectionLost(id); }, Qt::QueuedConnection);
    };
    session->observer.survivesConnectionLoss(lost);
    session->grabber.survivesConnectionLoss(lost);

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(observer, DefaultRootWindow(observer), &mask, 1);
    // Repeats of a grabbed key come as presses without releases between them.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(grabber, True, &detectable);

    refreshKeymap(raw);
    // The keys already held (a modifier pressed before the start) count from the first event on.
    session->held = keysHeld(observer);

    session->observerNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(observer), QSocketNotifier::Read);
    QObject::connect(session->observerNotifier.get(), &QSocketNotifier::activated, &m_context, [this, raw] { readObserver(raw); });
    session->grabberNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(grabber), QSocketNotifier::Read);
    QObject::connect(session->grabberNotifier.get(), &QSocketNotifier::activated, &m_context, [this, raw] { readGrabber(raw); });
    // Replies read above may have brought events into Xlib's queue, where no notifier sees them.
    scheduleRead(raw);
    return session;
}

void X11KeyboardEventTap::scheduleRead(Session* session)
{
    if (session->readScheduled)
        return;
    session->readScheduled = true;
    QMetaObject::invokeMethod(&m_context, [this, session, id = session->id] {
        if (!m_session || m_session->id != id)
            return;
        session->readScheduled = false;
        readGrabber(session);
        readObserver(session);
    }, Qt::QueuedConnection);
}

void X11KeyboardEventTap::readObserver(Session* session)
{
    if (m_session.get() != session)
        return;
    Display* display = session->observer.display();
    while (!session->isBroken() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == GenericEvent && event.xcookie.extension == session->inputOpcode
            && XGetEventData(display, &event.xcookie)) {
            const int type = event.xcookie.evtype;
            const int key = static_cast<const XIRawEvent*>(event.xcookie.data)->detail;
            XFreeEventData(display, &event.xcookie);
            if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
                handleRawKey(session, key, type == XI_RawKeyPress);
                if (m_session.get() != session)
                    return;
            }
        } else if (event.type == MappingNotify && event.xmapping.request != MappingPointer) {
            XRefreshKeyboardMapping(&event.xmapping);
            // The server also sends this when input moves to another keyboard device; the
            // grabs change only when the keys or modifiers really did.
            m_layout.keymapChanged();
            refreshKeymap(session);
            applyKeyGrabs(session);
            scheduleRead(session);
        }
    }
    if (session->isBroken())
        session->observerNotifier->setEnabled(false);
}

void X11KeyboardEventTap::readGrabber(Session* session)
{
    if (m_session.get() != session)
        return;
    Display* display = session->grabber.display();
    while (!session->isBroken() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.type != KeyPress && event.type != KeyRelease)
            continue;
        const int key = int(event.xkey.keycode);
        if (key < 0 || key > 255)
            continue;
        if (event.type == KeyRelease) {
            session->coreDown.reset(size_t(key));
            continue;
        }
        if (!session->coreDown.test(size_t(key))) {
            // The press itself: the raw stream reports it.
            session->coreDown.set(size_t(key));
            continue;
        }
        const quint16 code = session->keyCodeOf(key);
        if (arrivesAsFlagsChange(code))
            continue;
        deliver(KeyboardEventTap::keyDown, code, session->flags());
        if (m_session.get() != session)
            return;
    }
    if (session->isBroken())
        session->grabberNotifier->setEnabled(false);
}

void X11KeyboardEventTap::handleRawKey(Session* session, int xKeycode, bool pressed)
{
    if (xKeycode < 0 || xKeycode > 255)
        return;
    const auto key = size_t(xKeycode);
    session->held.set(key, pressed);
    if (!pressed)
        session->coreDown.reset(key);
    if (session->keyboardGrabbed)
        session->pressedUnderKeyboardGrab.set(key, pressed);
    const quint16 code = session->keyCodeOf(xKeycode);
    const quint32 type = arrivesAsFlagsChange(code) ? KeyboardEventTap::flagsChanged
        : pressed                                   ? KeyboardEventTap::keyDown
                                                    : KeyboardEventTap::keyUp;
    deliver(type, code, session->flags());
    if (m_session.get() == session && !pressed)
        releaseKeyboardIfDone(session);
}

void X11KeyboardEventTap::refreshKeymap(Session* session)
{
    const std::optional<XkbKeyMapping> mapping = m_layout.keyMapping();
    if (!mapping)
        qCWarning(lcKeyboardEventTap) << "Cannot read the keymap: keys arrive untranslated";
    session->mapping = mapping.value_or(XkbKeyMapping());
    session->modifierMasks.fill(0);
    if (XModifierKeymap* map = XGetModifierMapping(session->grabber.display())) {
        for (int index = 0; index < 8; ++index) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                const KeyCode key = map->modifiermap[index * map->max_keypermod + k];
                if (key != 0)
                    session->modifierMasks[key] = 1u << index;
            }
        }
        XFreeModifiermap(map);
    }
}

void X11KeyboardEventTap::applyRules(Session* session)
{
    applyKeyGrabs(session);
    applyKeyboardGrab(session);
    scheduleRead(session);
}

void X11KeyboardEventTap::applyKeyGrabs(Session* session)
{
    Display* display = session->grabber.display();
    // Caps Lock and Num Lock change the modifier state without being part of a shortcut.
    std::set<unsigned int> ignorable{0, LockMask};
    if (const std::optional<quint32> numLock = session->mapping.xkbKeycode(71); numLock && *numLock < 256) {
        if (const unsigned int mask = session->modifierMasks[*numLock]; mask != 0 && mask != LockMask) {
            ignorable.insert(mask);
            ignorable.insert(mask | LockMask);
        }
    }

    // What each wanted grab is for, to name it in the log.
    std::map<KeyGrab, QString> wanted;
    const auto want = [&](quint16 keyCode, const std::set<unsigned int>& modifierStates, const QString& name) {
        const std::optional<quint32> key = session->mapping.xkbKeycode(keyCode);
        if (!key || *key > 255)
            return;
        for (const unsigned int state : modifierStates) {
            for (const unsigned int extra : ignorable)
                wanted.emplace(KeyGrab{int(*key), state | extra}, name);
        }
    };
    if (m_rules.shortcut) {
        // Every way the server may report the shortcut's modifiers: Alt and Super sit on whichever
        // ModN the keymap gives them, and a right Alt that is AltGr sets the level-3 modifier.
        std::set<unsigned int> states{0};
        const auto combine = [&](quint64 flag, const std::set<unsigned int>& masks) {
            if (!(m_rules.shortcut->modifiers & flag))
                return;
            std::set<unsigned int> next;
            for (const unsigned int state : states) {
                for (const unsigned int mask : masks)
                    next.insert(state | mask);
            }
            states = std::move(next);
        };
        combine(shiftFlag, session->masksOf(56, 60, ShiftMask));
        combine(controlFlag, session->masksOf(59, 62, ControlMask));
        combine(optionFlag, session->masksOf(58, 61, Mod1Mask));
        combine(commandFlag, session->masksOf(55, 54, Mod4Mask));
        want(m_rules.shortcut->keyCode, states, QStringLiteral("The shortcut"));
    }
    if (m_rules.escape)
        want(escapeKeyCode, {0}, QStringLiteral("Esc"));

    const Window root = session->root();
    for (auto it = session->keyGrabs.begin(); it != session->keyGrabs.end();) {
        if (wanted.count(*it)) {
            ++it;
            continue;
        }
        XUngrabKey(display, it->first, it->second, root);
        it = session->keyGrabs.erase(it);
    }
    std::map<QString, std::vector<KeyGrab>> conflicts;
    for (const auto& [grab, name] : wanted) {
        if (session->keyGrabs.count(grab))
            continue;
        X11ErrorTrap trap(display);
        XGrabKey(display, grab.first, grab.second, root, False, GrabModeAsync, GrabModeAsync);
        // A grab another client holds fails with BadAccess; the key is still observed.
        if (trap.failed())
            conflicts[name].push_back(grab);
        session->keyGrabs.insert(grab);
    }
    XFlush(display);
    for (const auto& [name, grabs] : conflicts) {
        QStringList states;
        for (const KeyGrab& grab : grabs)
            states << QStringLiteral("0x%1").arg(grab.second, 0, 16);
        qCWarning(lcKeyboardEventTap).noquote()
            << QStringLiteral("%1 (X keycode %2, modifier states %3) is grabbed by another client, often the window "
                              "manager: it is still detected, and the focused application receives it too")
                   .arg(name)
                   .arg(grabs.front().first)
                   .arg(states.join(QStringLiteral(", ")));
    }
}

void X11KeyboardEventTap::applyKeyboardGrab(Session* session)
{
    if (!m_rules.wholeKeyboard) {
        releaseKeyboardIfDone(session);
        return;
    }
    if (session->keyboardGrabbed)
        return;
    Display* display = session->grabber.display();
    const int status = XGrabKeyboard(display, session->root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status != GrabSuccess) {
        qCWarning(lcKeyboardEventTap) << "Cannot take the whole keyboard (X grab status" << status
                                      << "): keys reach the focused application";
        return;
    }
    session->keyboardGrabbed = true;
    session->pressedUnderKeyboardGrab.reset();
}

void X11KeyboardEventTap::releaseKeyboardIfDone(Session* session)
{
    // Keys pressed under the grab keep it until they are released: their releases stay swallowed.
    if (!session->keyboardGrabbed || m_rules.wholeKeyboard || session->pressedUnderKeyboardGrab.any())
        return;
    XUngrabKeyboard(session->grabber.display(), CurrentTime);
    XSync(session->grabber.display(), False);
    session->keyboardGrabbed = false;
    session->coreDown.reset();
    scheduleRead(session);
}

void X11KeyboardEventTap::releaseGrabs(Session* session)
{
    Display* display = session->grabber.display();
    const Window root = session->root();
    for (const KeyGrab& grab : session->keyGrabs)
        XUngrabKey(display, grab.first, grab.second, root);
    session->keyGrabs.clear();
    if (session->keyboardGrabbed)
        XUngrabKeyboard(display, CurrentTime);
    session->keyboardGrabbed = false;
    XSync(display, False);
}

void X11KeyboardEventTap::connectionLost(quint64 sessionID)
{
    if (!m_session || m_session->id != sessionID)
        return;
    qCWarning(lcKeyboardEventTap) << "Lost the connection to the X server: keys are not observed until the tap is enabled again";
    retireSession();
    deliver(KeyboardEventTap::tapDisabledByUserInput, 0, 0);
}

void X11KeyboardEventTap::retireSession()
{
    if (!m_session)
        return;
    if (m_session->observerNotifier)
        m_session->observerNotifier->setEnabled(false);
    if (m_session->grabberNotifier)
        m_session->grabberNotifier->setEnabled(false);
    m_retired.push_back(std::move(m_session));
    QMetaObject::invokeMethod(&m_context, [this] { m_retired.clear(); }, Qt::QueuedConnection);
}

void X11KeyboardEventTap::deliver(quint32 type, quint16 keyCode, quint64 flags)
{
    // The handler may stop the tap or replace itself while it runs.
    if (const Handler handler = m_handler)
        handler(type, keyCode, flags);
}

} // namespace vantu
