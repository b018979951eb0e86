#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vantu {

// The keyboard as the user's layout has it now. Keys are named by the stored shortcut's key codes
// (the virtual key codes of the Apple keyboard: 0 A, 10 the ISO key beside the left Shift, 49 Space,
// 54–62 the modifier keys …); each platform translates its own keys to them. Calls belong to the GUI
// thread.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout();

    // The text the key types in the layout and group in force now, at its first level (no modifier
    // held), as the layout gives it (not case-mapped). None without a keyboard or display, for a key
    // this keyboard lacks, and for a key that types no character (dead keys, function keys).
    virtual std::optional<QString> character(quint16 keyCode) = 0;

    // The key that, pressed alone, is this platform's default shortcut. PC keyboards handle Fn in
    // their firmware, so a platform may pick another key than the Apple keyboard's Fn (63).
    virtual quint16 defaultShortcutKeyCode() const = 0;

    // The process-wide layout: the system's unless a test installed another.
    static KeyboardLayout& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(KeyboardLayout* layout);
};

} // namespace vantu
