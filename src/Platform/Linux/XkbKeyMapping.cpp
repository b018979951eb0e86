#include "Platform/Linux/XkbKeyMapping.h"

#include "Platform/Linux/XkbKeyTable.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace vantu {

namespace {

constexpr quint16 fnKeyCode = 63;

bool isFnKey(xkb_keymap* keymap, xkb_keycode_t key)
{
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &symbols);
    return count > 0 && (symbols[0] == XKB_KEY_XF86Fn || symbols[0] == XKB_KEY_XF86WakeUp);
}

} // namespace

XkbKeyMapping::XkbKeyMapping(xkb_keymap* keymap)
{
    if (!keymap)
        return;
    for (const XkbKeyTable::Entry& entry : XkbKeyTable::entries()) {
        const xkb_keycode_t key = xkb_keymap_key_by_name(keymap, entry.xkbName);
        if (key == XKB_KEYCODE_INVALID || m_keyCodes.contains(key))
            continue;
        m_keyCodes.insert(key, entry.keyCode);
        m_xkbKeycodes.insert(entry.keyCode, key);
    }
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= last && key != XKB_KEYCODE_INVALID; ++key) {
        if (!m_keyCodes.contains(key) && isFnKey(keymap, key))
            m_keyCodes.insert(key, fnKeyCode);
    }
}

std::optional<quint16> XkbKeyMapping::keyCode(quint32 xkbKeycode) const
{
    const auto found = m_keyCodes.constFind(xkbKeycode);
    if (found == m_keyCodes.cend())
        return std::nullopt;
    return *found;
}

std::optional<quint32> XkbKeyMapping::xkbKeycode(quint16 keyCode) const
{
    const auto found = m_xkbKeycodes.constFind(keyCode);
    if (found == m_xkbKeycodes.cend())
        return std::nullopt;
    return *found;
}

} // namespace vantu
