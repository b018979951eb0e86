#pragma once

// Shared by the shortcut tests: the flag bits and key codes by name, and readable output of shortcuts.
#include "Hotkeys/GlobalHotkeyMonitor.h"
#include "Hotkeys/KeyShortcut.h"
#include "Platform/KeyboardEventTap.h"

#include <QStringList>

#include <ostream>
#include <string>

namespace vantu {

namespace testFlags {
constexpr quint64 shift = KeyShortcut::shiftFlag;
constexpr quint64 control = KeyShortcut::controlFlag;
constexpr quint64 option = KeyShortcut::optionFlag;
constexpr quint64 command = KeyShortcut::commandFlag;
constexpr quint64 fn = GlobalHotkeyMonitor::fnFlag;
constexpr quint64 capsLock = 0x10000;
} // namespace testFlags

// Tap event types and the key codes the tests press.
namespace testKeys {
constexpr quint32 down = KeyboardEventTap::keyDown;
constexpr quint32 up = KeyboardEventTap::keyUp;
constexpr quint32 flagsChange = KeyboardEventTap::flagsChanged;

constexpr quint16 keyA = 0;
constexpr quint16 keyC = 8;
constexpr quint16 keyB = 11;
constexpr quint16 keyT = 17;
constexpr quint16 keyK = 40;
constexpr quint16 space = 49;
constexpr quint16 esc = 53;
constexpr quint16 rightSuper = 54;
constexpr quint16 leftSuper = 55;
constexpr quint16 leftShift = 56;
constexpr quint16 capsLockKey = 57;
constexpr quint16 leftOption = 58;
constexpr quint16 leftControl = 59;
constexpr quint16 rightShift = 60;
constexpr quint16 rightOption = 61;
constexpr quint16 rightControl = 62;
constexpr quint16 fnKey = 63;
constexpr quint16 f12 = 111;
constexpr quint16 volumeUp = 160; // beyond the main keyboard: the Fn layer's own keys
} // namespace testKeys

// "49 0x80000 [58]": key code, flags, recorded modifier key codes.
inline std::string describe(const KeyShortcut& shortcut)
{
    QStringList codes;
    for (const quint16 code : shortcut.modifierKeyCodes)
        codes.append(QString::number(code));
    return QStringLiteral("%1 0x%2 [%3]")
        .arg(shortcut.keyCode)
        .arg(shortcut.modifiers, 0, 16)
        .arg(codes.join(QLatin1Char(',')))
        .toStdString();
}

inline void PrintTo(const KeyShortcut& shortcut, std::ostream* out)
{
    *out << describe(shortcut);
}

inline void PrintTo(const KeyShortcut::Conflict& conflict, std::ostream* out)
{
    *out << conflict.text.toStdString()
         << (conflict.kind == KeyShortcut::ConflictKind::mediaKey ? " (media key)" : " (system shortcut)");
}

} // namespace vantu
