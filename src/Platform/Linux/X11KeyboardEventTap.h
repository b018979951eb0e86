#pragma once

#include "Platform/KeyboardEventTap.h"
#include "Platform/Linux/X11PermissionProbe.h"

#include <QObject>

#include <memory>
#include <vector>

namespace vantu {

class XkbKeyboardLayout;

// The X server's keyboard, seen through two connections of our own read on the GUI thread.
//
// The server withholds raw events from a client while that same client holds a keyboard grab, so
// observing and swallowing are split: one connection selects XInput 2.1 raw key events on the root
// for all master devices (every key, modifier taps included, whatever grabs anyone holds), the
// other holds the grabs that keep keys from the focused application: XGrabKey of the shortcut (its
// modifiers as the server maps them, left and right, with and without Caps Lock and Num Lock), of
// Esc while it is wanted, and XGrabKeyboard while every key is. The handler sees the raw stream
// only, so a press is reported once; the grabbed keys' core events are read and dropped, except
// auto-repeated presses: raw events carry no repeats, so those come from the core stream as further
// key-downs. The handler's verdict is not used.
//
// Keys are translated by XKB key name through the keymap that `layout` holds (see XkbKeyMapping);
// a key without a key code arrives as 1000 + its X keycode. Flags come from the keys held, read
// with XQueryKeymap at start and then kept from the raw presses and releases, so left and right
// are exact and AltGr counts as right Alt.
//
// A grab that another client already holds (the window manager's own shortcuts) is logged, and the
// key is still reported. A lost connection reaches the handler as tapDisabledByUserInput; enable()
// connects again.
class X11KeyboardEventTap final : public KeyboardEventTap {
public:
    // `inputVersion` replaces the XInput version question to the server (tests).
    explicit X11KeyboardEventTap(XkbKeyboardLayout& layout, X11PermissionProbe::InputVersionQuery inputVersion = {});
    ~X11KeyboardEventTap() override;
    X11KeyboardEventTap(const X11KeyboardEventTap&) = delete;
    X11KeyboardEventTap& operator=(const X11KeyboardEventTap&) = delete;

    bool start(Handler handler) override;
    void stop() override;
    void enable() override;
    void setSwallowRules(const SwallowRules& rules) override;
    std::optional<quint64> currentFlags() override;

    // Offset of the key code of a key the table lacks: 1000 + its X keycode.
    static constexpr quint16 untranslatedKeyCodeBase = 1000;

private:
    struct Session;

    std::unique_ptr<Session> openSession();
    void readObserver(Session* session);
    void readGrabber(Session* session);
    void handleRawKey(Session* session, int xKeycode, bool pressed);
    void refreshKeymap(Session* session);
    void applyRules(Session* session);
    void applyKeyGrabs(Session* session);
    void applyKeyboardGrab(Session* session);
    void releaseKeyboardIfDone(Session* session);
    void releaseGrabs(Session* session);
    void connectionLost(quint64 sessionID);
    // Moves the session out of use; it is destroyed at the next event-loop turn, since one of its
    // notifiers may be the caller.
    void retireSession();
    void scheduleRead(Session* session);
    void deliver(quint32 type, quint16 keyCode, quint64 flags);

    XkbKeyboardLayout& m_layout;
    X11PermissionProbe::InputVersionQuery m_inputVersion;
    Handler m_handler;
    SwallowRules m_rules;
    std::unique_ptr<Session> m_session;
    quint64 m_lastSessionID = 0;
    std::vector<std::unique_ptr<Session>> m_retired;
    // Context of the calls queued to the next event-loop turn.
    QObject m_context;
};

} // namespace vantu
