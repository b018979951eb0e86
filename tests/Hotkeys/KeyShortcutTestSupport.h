#pragma once

// Shared by the shortcut tests: the flag bits by name, and readable output of shortcuts.
#include "Hotkeys/KeyShortcut.h"

#include <QStringList>

#include <ostream>
#include <string>

namespace vantu {

namespace testFlags {
constexpr quint64 shift = KeyShortcut::shiftFlag;
constexpr quint64 control = KeyShortcut::controlFlag;
constexpr quint64 option = KeyShortcut::optionFlag;
constexpr quint64 command = KeyShortcut::commandFlag;
} // namespace testFlags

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
