#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>
#include <span>

namespace vantu {

// The one translation between the keys of an XKB keymap, by their key names ("AC01", "RCTL",
// "FK05" …), and the stored shortcut's key codes (the Apple keyboard's virtual key codes). Key names
// follow the position of a key on the keyboard, not what the layout prints on it, so the table
// holds for every layout. Keys missing here have no key code; Fn has no key name (see
// XkbKeyMapping).
class XkbKeyTable {
public:
    struct Entry {
        const char* xkbName;
        quint16 keyCode;
    };

    // The key code of the key with this XKB key name; none for a key the table lacks.
    static std::optional<quint16> keyCode(QByteArrayView xkbName);
    // The XKB key name of the key with this key code; none for a code the table lacks.
    static std::optional<QByteArray> xkbName(quint16 keyCode);

    // Every entry, each key name and each key code once.
    static std::span<const Entry> entries();
};

} // namespace vantu
