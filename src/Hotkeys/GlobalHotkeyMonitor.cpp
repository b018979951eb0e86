#include "Hotkeys/GlobalHotkeyMonitor.h"

#include "Foundation/Log.h"

VANTU_LOGGING_CATEGORY(lcHotkeyMonitor, "GlobalHotkeyMonitor")

namespace vantu {

namespace {

GlobalHotkeyMonitor* currentMonitor = nullptr;

// Keys that reach the tap only as flag changes: a shortcut on them is never swallowed.
bool arrivesAsFlagsChange(quint16 keyCode)
{
    constexpr quint16 capsLockKeyCode = 57;
    return keyCode == GlobalHotkeyMonitor::fnKeyCode || keyCode == capsLockKeyCode || KeyShortcut::isModifierKey(keyCode);
}

bool isKeyEvent(quint32 type)
{
    return type == KeyboardEventTap::keyDown || type == KeyboardEventTap::keyUp;
}

} // namespace

GlobalHotkeyMonitor::GlobalHotkeyMonitor(KeyboardEventTap& tap, QObject* parent)
    : QObject(parent), m_tap(tap), m_shortcut(KeyShortcut::defaultShortcut())
{
}

GlobalHotkeyMonitor::~GlobalHotkeyMonitor()
{
    stop();
}

GlobalHotkeyMonitor* GlobalHotkeyMonitor::current()
{
    return currentMonitor;
}

bool GlobalHotkeyMonitor::start()
{
    if (m_tapInstalled)
        return true;
    currentMonitor = this;
    declareSwallowRules(true);
    if (!m_tap.start(&GlobalHotkeyMonitor::tapCallback)) {
        qCWarning(lcHotkeyMonitor) << "Failed to create keyboard event tap — Accessibility permission may be missing";
        return false;
    }
    m_tapInstalled = true;
    qCInfo(lcHotkeyMonitor) << "Global hotkey monitor started";
    return true;
}

void GlobalHotkeyMonitor::stop()
{
    if (m_tapInstalled) {
        m_tap.stop();
        m_tapInstalled = false;
    }
    if (currentMonitor == this)
        currentMonitor = nullptr;
    qCInfo(lcHotkeyMonitor) << "Global hotkey monitor stopped";
}

bool GlobalHotkeyMonitor::tapCallback(quint32 type, quint16 keyCode, quint64 flags)
{
    GlobalHotkeyMonitor* monitor = current();
    return monitor ? monitor->handleEvent(type, keyCode, flags) : false;
}

void GlobalHotkeyMonitor::setShortcut(const KeyShortcut& shortcut)
{
    m_shortcut = shortcut;
    declareSwallowRules();
}

void GlobalHotkeyMonitor::setOnTrigger(std::function<void()> handler)
{
    m_onTrigger = std::move(handler);
}

void GlobalHotkeyMonitor::setOnEscPressed(std::function<void()> handler)
{
    m_onEscPressed = std::move(handler);
    declareSwallowRules();
}

void GlobalHotkeyMonitor::setOnRawKeyEvent(RawKeyHandler handler)
{
    m_onRawKeyEvent = std::move(handler);
    declareSwallowRules();
}

std::optional<quint64> GlobalHotkeyMonitor::heldFlags()
{
    return m_tap.currentFlags();
}

void GlobalHotkeyMonitor::setSuppressUntilKeyUp(bool suppress)
{
    // Only a key the recorder took and that is still held has a key-up (or repeats) to swallow; a
    // stop by a click or a button must not eat the user's next keystroke.
    m_suppressUntilKeyUp = suppress && !m_keysHeldUnderRawHandler.isEmpty();
    declareSwallowRules();
}

bool GlobalHotkeyMonitor::handleEvent(quint32 type, quint16 keyCode, quint64 flags)
{
    // 1. The system turned the tap off.
    if (type == KeyboardEventTap::tapDisabledByTimeout || type == KeyboardEventTap::tapDisabledByUserInput) {
        if (m_tapInstalled) {
            m_tap.enable();
            qCWarning(lcHotkeyMonitor).noquote() << QStringLiteral("Event tap re-enabled after %1")
                .arg(type == KeyboardEventTap::tapDisabledByTimeout ? QStringLiteral("timeout") : QStringLiteral("user input"));
        }
        return false;
    }

    // 2.
    const quint64 mods = flags & modifierMask;

    // 3. The recorder takes everything.
    if (m_onRawKeyEvent) {
        if (type == KeyboardEventTap::keyDown)
            m_keysHeldUnderRawHandler.insert(keyCode);
        else if (type == KeyboardEventTap::keyUp)
            m_keysHeldUnderRawHandler.remove(keyCode);
        if (m_suppressUntilKeyUp) {
            m_suppressUntilKeyUp = false;
            declareSwallowRules();
        }
        const RawKeyHandler handler = m_onRawKeyEvent;
        schedule([handler, keyCode, flags, type] { handler(keyCode, flags, type); });
        return true;
    }

    // 4. The keys the recorder took before it stopped: their repeats and releases.
    const bool heldUnderRawHandler = m_keysHeldUnderRawHandler.contains(keyCode);
    if (type == KeyboardEventTap::keyUp && heldUnderRawHandler)
        m_keysHeldUnderRawHandler.remove(keyCode);
    if (m_suppressUntilKeyUp && heldUnderRawHandler && isKeyEvent(type)) {
        if (type == KeyboardEventTap::keyUp && m_keysHeldUnderRawHandler.isEmpty()) {
            m_suppressUntilKeyUp = false;
            declareSwallowRules();
        }
        return true;
    }

    // 5. and 6.
    if (handleFnAlone(type, keyCode, flags))
        return false;
    if (handleModifierAlone(type, keyCode, mods))
        return false;
    if (handleModifierCombination(type, mods))
        return false;

    // 7. Esc, while someone wants it.
    if (keyCode == escapeKeyCode && mods == 0 && m_onEscPressed) {
        if (type == KeyboardEventTap::keyDown) {
            const std::function<void()> handler = m_onEscPressed;
            schedule(handler);
            return true;
        }
        return type == KeyboardEventTap::keyUp;
    }

    // 8.
    if (m_shortcut.keyCode == fnKeyCode && m_shortcut.modifiers == 0)
        return false;

    // 9. An ordinary shortcut.
    if (keyCode == m_shortcut.keyCode && mods == (m_shortcut.modifiers & modifierMask)) {
        if (type == KeyboardEventTap::keyDown) {
            scheduleTrigger();
            return true;
        }
        return type == KeyboardEventTap::keyUp;
    }
    return false;
}

bool GlobalHotkeyMonitor::handleFnAlone(quint32 type, quint16 keyCode, quint64 flags)
{
    if (m_shortcut.keyCode != fnKeyCode || m_shortcut.modifiers != 0)
        return false;
    if (type == KeyboardEventTap::flagsChanged && keyCode == fnKeyCode) {
        const bool fnHeld = (flags & fnFlag) != 0;
        if (fnHeld && !m_fnIsDown) {
            m_fnIsDown = true;
            m_otherKeyWhileFnDown = false;
            return true;
        }
        if (!fnHeld && m_fnIsDown) {
            m_fnIsDown = false;
            if (!m_otherKeyWhileFnDown)
                scheduleTrigger();
            return true;
        }
        return false;
    }
    // Keys above 126 are the Fn layer's own (media, brightness): pressing them is using Fn.
    if (m_fnIsDown && isKeyEvent(type) && keyCode <= 126)
        m_otherKeyWhileFnDown = true;
    return false;
}

bool GlobalHotkeyMonitor::handleModifierAlone(quint32 type, quint16 keyCode, quint64 mods)
{
    if (!KeyShortcut::isModifierKey(m_shortcut.keyCode) || (m_shortcut.modifiers & modifierMask) != 0)
        return false;
    if (type == KeyboardEventTap::flagsChanged && keyCode == m_shortcut.keyCode) {
        if (mods != 0 && !m_modifierKeyIsDown) {
            m_modifierKeyIsDown = true;
            m_otherKeyWhileModifierDown = false;
            return true;
        }
        if (mods == 0 && m_modifierKeyIsDown) {
            m_modifierKeyIsDown = false;
            if (!m_otherKeyWhileModifierDown)
                scheduleTrigger();
            return true;
        }
        return false;
    }
    if (m_modifierKeyIsDown)
        m_otherKeyWhileModifierDown = true;
    return false;
}

bool GlobalHotkeyMonitor::handleModifierCombination(quint32 type, quint64 mods)
{
    const quint64 others = m_shortcut.modifiers & modifierMask;
    if (!KeyShortcut::isModifierKey(m_shortcut.keyCode) || others == 0)
        return false;
    const quint64 combination = KeyShortcut::modifierFlag(m_shortcut.keyCode) | others;
    if (type != KeyboardEventTap::flagsChanged) {
        if (m_combinationIsArmed)
            m_otherKeyWhileCombinationArmed = true;
        return false;
    }
    if (!m_combinationIsArmed) {
        if (mods != combination)
            return false;
        m_combinationIsArmed = true;
        m_otherKeyWhileCombinationArmed = false;
        return true;
    }
    if ((mods & combination) != combination) {
        // One of its keys went up: the first release ends the press.
        m_combinationIsArmed = false;
        if (!m_otherKeyWhileCombinationArmed)
            scheduleTrigger();
        return true;
    }
    if (mods != combination)
        m_otherKeyWhileCombinationArmed = true; // another modifier joined
    return false;
}

void GlobalHotkeyMonitor::schedule(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void GlobalHotkeyMonitor::scheduleTrigger()
{
    schedule([this] {
        // The handler in place when the block runs, not when the key was pressed.
        if (const std::function<void()> handler = m_onTrigger)
            handler();
    });
}

KeyboardEventTap::SwallowRules GlobalHotkeyMonitor::swallowRules() const
{
    KeyboardEventTap::SwallowRules rules;
    if (!arrivesAsFlagsChange(m_shortcut.keyCode))
        rules.shortcut = KeyboardEventTap::SwallowRules::Combination{m_shortcut.keyCode, m_shortcut.modifiers & modifierMask};
    rules.escape = bool(m_onEscPressed);
    rules.wholeKeyboard = bool(m_onRawKeyEvent) || m_suppressUntilKeyUp;
    return rules;
}

void GlobalHotkeyMonitor::declareSwallowRules(bool force)
{
    const KeyboardEventTap::SwallowRules rules = swallowRules();
    if (!force && m_declaredRules == rules)
        return;
    m_declaredRules = rules;
    m_tap.setSwallowRules(rules);
}

} // namespace vantu
