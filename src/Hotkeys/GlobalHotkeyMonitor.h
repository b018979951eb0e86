#pragma once

#include "Dictation/EscapeKeyMonitor.h"
#include "Hotkeys/KeyShortcut.h"
#include "Platform/KeyboardEventTap.h"

#include <QObject>
#include <QSet>

#include <functional>

namespace vantu {

// Recognises the stored shortcut in every application through the keyboard event tap, and lends
// the same tap to two other clients: the recording indicator and the dictation engine take Esc
// while they want it (onEscPressed), and the shortcut recorder takes every keyboard event while it
// records (onRawKeyEvent).
//
// Shortcut shapes and when they fire:
// - an ordinary key with modifiers: on its key-down (each auto-repeat too) when exactly its
//   modifier flags are held, either side; its key-down and key-up are swallowed;
// - Fn alone, or one modifier key alone: on release, when no other key was used while it was held;
// - several modifier keys (the first pressed, the flags of the others): armed once exactly its
//   flags are held, it fires on the first release when no other key was used meanwhile.
// Fn and modifier shapes never hide a key from the focused application.
//
// Callbacks run at a later event-loop turn, never inside the tap's handler, and only while the
// monitor exists. After each change of what its rules swallow, the monitor declares it to the tap
// (see KeyboardEventTap::SwallowRules). GUI thread only.
class GlobalHotkeyMonitor final : public QObject, public EscapeKeyMonitor {
    Q_OBJECT
public:
    // (key code, full flags, event type).
    using RawKeyHandler = std::function<void(quint16 keyCode, quint64 flags, quint32 type)>;

    static constexpr quint64 modifierMask = 0x1E0000;
    static constexpr quint64 fnFlag = 0x800000;
    static constexpr quint16 fnKeyCode = 63;
    static constexpr quint16 escapeKeyCode = 53;

    explicit GlobalHotkeyMonitor(KeyboardEventTap& tap = KeyboardEventTap::shared(), QObject* parent = nullptr);
    // Stops the monitor.
    ~GlobalHotkeyMonitor() override;

    // The started monitor: set by start() (also when the tap fails, so that a later start() is the
    // retry), cleared by stop().
    static GlobalHotkeyMonitor* current();

    // Installs the tap; true when it is installed afterwards. A started monitor returns true at once.
    bool start();
    void stop();
    bool isStarted() const { return m_tapInstalled; }

    // The matching rules for one event of the tap; true: the event is swallowed.
    bool handleEvent(quint32 type, quint16 keyCode, quint64 flags);

    const KeyShortcut& shortcut() const { return m_shortcut; }
    void setShortcut(const KeyShortcut& shortcut);
    // Called once per firing of the shortcut; the value at the time of the call is used.
    void setOnTrigger(std::function<void()> handler);
    // An empty function removes the handler.
    void setOnEscPressed(std::function<void()> handler) override;
    // While set, every keyboard event is swallowed and handed to it, and nothing else is matched.
    void setOnRawKeyEvent(RawKeyHandler handler);
    bool hasRawKeyHandler() const { return bool(m_onRawKeyEvent); }
    // Set by the recorder when it stops: the keys whose key-down its handler took and that are
    // still held stay swallowed until released; with none held, the flag clears at once.
    bool suppressUntilKeyUp() const { return m_suppressUntilKeyUp; }
    void setSuppressUntilKeyUp(bool suppress);
    // The modifier flags held right now, as the tap reads them; none when it cannot.
    std::optional<quint64> heldFlags();

private:
    // The tap's handler: reaches the monitor only through current().
    static bool tapCallback(quint32 type, quint16 keyCode, quint64 flags);

    // Runs `work` at the next event-loop turn while this monitor exists.
    void schedule(std::function<void()> work);
    void scheduleTrigger();
    // Rules 5 and 6 and the several-modifiers shape; true when the event is fully handled (never
    // swallowed: the verdict is then false).
    bool handleFnAlone(quint32 type, quint16 keyCode, quint64 flags);
    bool handleModifierAlone(quint32 type, quint16 keyCode, quint64 mods);
    bool handleModifierCombination(quint32 type, quint64 mods);
    KeyboardEventTap::SwallowRules swallowRules() const;
    void declareSwallowRules(bool force = false);

    KeyboardEventTap& m_tap;
    KeyShortcut m_shortcut;
    std::function<void()> m_onTrigger;
    std::function<void()> m_onEscPressed;
    RawKeyHandler m_onRawKeyEvent;
    bool m_suppressUntilKeyUp = false;
    bool m_fnIsDown = false;
    bool m_otherKeyWhileFnDown = false;
    bool m_modifierKeyIsDown = false;
    bool m_otherKeyWhileModifierDown = false;
    bool m_combinationIsArmed = false;
    bool m_otherKeyWhileCombinationArmed = false;
    // Keys whose key-down the raw handler swallowed and whose key-up has not come yet.
    QSet<quint16> m_keysHeldUnderRawHandler;
    bool m_tapInstalled = false;
    std::optional<KeyboardEventTap::SwallowRules> m_declaredRules;
};

} // namespace vantu
