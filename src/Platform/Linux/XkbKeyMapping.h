#pragma once

#include <QHash>
#include <QtGlobal>
#include <optional>

struct xkb_keymap;

namespace vantu {

// The keys of one XKB keymap in both directions: X keycode ↔ the stored shortcut's key code. Keys
// are matched by key name through XkbKeyTable (aliases included); a key without a name in the table
// whose first-level keysym is XF86Fn or XF86WakeUp is Fn (63). Fn is only known in that direction:
// several keys may carry it, so xkbKeycode(63) is none.
class XkbKeyMapping {
public:
    // A mapping without keys.
    XkbKeyMapping() = default;
    // The mapping of `keymap` as it is now (the keymap is not kept).
    explicit XkbKeyMapping(xkb_keymap* keymap);

    // The key code of an X keycode; none for a key without one.
    std::optional<quint16> keyCode(quint32 xkbKeycode) const;
    // The X keycode of a key code; none for a key this keymap lacks.
    std::optional<quint32> xkbKeycode(quint16 keyCode) const;

private:
    QHash<quint32, quint16> m_keyCodes;
    QHash<quint16, quint32> m_xkbKeycodes;
};

} // namespace vantu
