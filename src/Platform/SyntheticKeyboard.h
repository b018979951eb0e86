#pragma once

#include <Qt>

namespace vantu {

// Posts synthetic key events to the focused window, as if typed on the keyboard.
class SyntheticKeyboard {
public:
    virtual ~SyntheticKeyboard();

    // Presses (keyDown) or releases a key. The event carries exactly `modifiers`: modifier keys the
    // user still holds are released for the duration of the key and pressed again after its
    // release. `key` is a letter, digit or modifier key (Qt::Key_V, Qt::Key_Shift …). Returns
    // false when the event could not be posted.
    virtual bool postKey(Qt::Key key, Qt::KeyboardModifiers modifiers, bool keyDown) = 0;

    // The process-wide keyboard: the system's unless a test installed another.
    static SyntheticKeyboard& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the system's. Tests.
    static void setShared(SyntheticKeyboard* keyboard);
};

} // namespace vantu
