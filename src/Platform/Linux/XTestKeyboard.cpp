#include "Platform/Linux/XTestKeyboard.h"

#include "Foundation/Log.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

VANTU_LOGGING_CATEGORY(lcXTestKeyboard, "XTestKeyboard")

namespace vantu {

namespace {

KeySym keySymFor(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + static_cast<KeySym>(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + static_cast<KeySym>(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Shift: return XK_Shift_L;
    case Qt::Key_Control: return XK_Control_L;
    case Qt::Key_Alt: return XK_Alt_L;
    case Qt::Key_Meta: return XK_Super_L;
    case Qt::Key_Return: return XK_Return;
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Space: return XK_space;
    default: return NoSymbol;
    }
}

bool isModifierKey(Qt::Key key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

// The X modifier bit of each chord modifier.
int maskIndexFor(Qt::KeyboardModifier modifier, Display* display)
{
    switch (modifier) {
    case Qt::ShiftModifier: return ShiftMapIndex;
    case Qt::ControlModifier: return ControlMapIndex;
    default: break;
    }
    // Alt and Super sit on whichever ModN their keys are mapped to.
    const KeySym wanted = modifier == Qt::AltModifier ? XK_Alt_L : XK_Super_L;
    const KeyCode code = XKeysymToKeycode(display, wanted);
    XModifierKeymap* map = XGetModifierMapping(display);
    int result = -1;
    for (int index = Mod1MapIndex; map && index <= Mod5MapIndex && result < 0; ++index) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (code != 0 && map->modifiermap[index * map->max_keypermod + k] == code)
                result = index;
        }
    }
    if (map)
        XFreeModifiermap(map);
    return result;
}

} // namespace

XTestKeyboard::XTestKeyboard()
{
    if (Display* display = m_connection.display()) {
        int event = 0, error = 0, major = 0, minor = 0;
        m_hasXTest = XTestQueryExtension(display, &event, &error, &major, &minor);
    }
}

bool XTestKeyboard::postKey(Qt::Key key, Qt::KeyboardModifiers modifiers, bool keyDown)
{
    Display* display = m_connection.display();
    if (!display || !m_hasXTest)
        return false;
    const KeySym symbol = keySymFor(key);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
        qCWarning(lcXTestKeyboard) << "No key code for key" << Qt::hex << int(key);
        return false;
    }
    if (isModifierKey(key)) {
        XTestFakeKeyEvent(display, code, keyDown ? True : False, CurrentTime);
        XSync(display, False);
        return true;
    }

    if (keyDown) {
        m_pressedForChord.clear();
        m_releasedForChord.clear();
        char keys[32];
        XQueryKeymap(display, keys);
        const auto isDown = [&](KeyCode c) { return (keys[c / 8] >> (c % 8)) & 1; };

        // Which X modifier bits the chord wants.
        QList<int> wanted;
        for (Qt::KeyboardModifier modifier :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
            if (modifiers.testFlag(modifier)) {
                const int index = maskIndexFor(modifier, display);
                if (index >= 0)
                    wanted << index;
            }
        }
        XModifierKeymap* map = XGetModifierMapping(display);
        for (int index = 0; map && index < 8; ++index) {
            if (index == LockMapIndex)
                continue;  // Caps Lock is a toggle, not a held key
            bool held = false;
            for (int k = 0; k < map->max_keypermod; ++k) {
                const KeyCode modifierCode = map->modifiermap[index * map->max_keypermod + k];
                if (modifierCode == 0 || !isDown(modifierCode))
                    continue;
                held = true;
                if (!wanted.contains(index)) {
                    XTestFakeKeyEvent(display, modifierCode, False, CurrentTime);
                    m_releasedForChord << modifierCode;
                }
            }
            if (wanted.contains(index) && !held) {
                KeyCode press = 0;
                for (int k = 0; k < map->max_keypermod && press == 0; ++k)
                    press = map->modifiermap[index * map->max_keypermod + k];
                if (press != 0) {
                    XTestFakeKeyEvent(display, press, True, CurrentTime);
                    m_pressedForChord << press;
                }
            }
        }
        if (map)
            XFreeModifiermap(map);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    } else {
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        for (auto it = m_pressedForChord.crbegin(); it != m_pressedForChord.crend(); ++it)
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
        for (unsigned char released : std::as_const(m_releasedForChord))
            XTestFakeKeyEvent(display, released, True, CurrentTime);
        m_pressedForChord.clear();
        m_releasedForChord.clear();
    }
    XSync(display, False);
    return true;
}

} // namespace vantu
