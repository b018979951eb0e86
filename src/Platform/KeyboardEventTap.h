#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace vantu {

// The session's keyboard, seen from outside any window: every key press and release, and each
// change of the modifier keys, in whichever application has the focus.
//
// Events use the stored shortcut's model: key codes are the Apple keyboard's virtual key codes
// (see KeyShortcut), flags its modifier bits (shift 0x20000, control 0x40000, option 0x80000,
// command 0x100000, Fn 0x800000; other bits may be set and mean nothing here). An ordinary key
// arrives as keyDown (again for each auto-repeat) and keyUp; the modifier keys (54–62), Caps Lock
// (57) and Fn (63) arrive as flagsChanged with their own key code and the flags as they are after
// the change.
//
// A desktop may not let a program drop events as they pass: the handler's verdict says what the
// rules would swallow, and what is really kept from the focused application is what was declared
// ahead with setSwallowRules(). Calls and the handler belong to the GUI thread.
class KeyboardEventTap {
public:
    static constexpr quint32 keyDown = 10;
    static constexpr quint32 keyUp = 11;
    static constexpr quint32 flagsChanged = 12;
    // The system turned event delivery off (the handler was too slow, or the user's input did).
    static constexpr quint32 tapDisabledByTimeout = 0xFFFFFFFE;
    static constexpr quint32 tapDisabledByUserInput = 0xFFFFFFFF;

    // (event type, key code, flags) → true when the event should not reach the focused application.
    using Handler = std::function<bool(quint32 type, quint16 keyCode, quint64 flags)>;

    // What the focused application must not receive, declared before the events come.
    struct SwallowRules {
        // An ordinary key pressed with exactly these modifier flags (of either side): its presses,
        // repeats and releases.
        struct Combination {
            quint16 keyCode = 0;
            quint64 modifiers = 0;
            friend bool operator==(const Combination&, const Combination&) = default;
        };
        std::optional<Combination> shortcut;
        // Esc (53) pressed without a modifier.
        bool escape = false;
        // Every key event.
        bool wholeKeyboard = false;

        friend bool operator==(const SwallowRules&, const SwallowRules&) = default;
    };

    virtual ~KeyboardEventTap();

    // Starts delivering events to `handler`. False when the desktop refuses (no permission, no
    // session that allows it); nothing is delivered then. Starting a running tap replaces its
    // handler.
    virtual bool start(Handler handler) = 0;
    // Stops delivery and releases everything swallowed.
    virtual void stop() = 0;
    // Turns delivery back on after the system turned it off.
    virtual void enable() = 0;
    // Replaces what is swallowed; kept across stop() and start().
    virtual void setSwallowRules(const SwallowRules& rules) = 0;
    // The modifier flags held right now; none when they cannot be read.
    virtual std::optional<quint64> currentFlags() = 0;

    // The process-wide tap: the system's unless a test installed another.
    static KeyboardEventTap& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(KeyboardEventTap* tap);
};

} // namespace vantu
