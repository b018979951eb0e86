#pragma once

#include "Platform/KeyboardLayout.h"

#include <QHash>

namespace vantu {

// A layout that types the characters it is given; every other key types nothing. Its default
// shortcut key is the right Control key (62), as on Linux, unless told otherwise.
class FakeKeyboardLayout final : public KeyboardLayout {
public:
    std::optional<QString> character(quint16 keyCode) override
    {
        const auto found = m_characters.constFind(keyCode);
        if (found == m_characters.cend())
            return std::nullopt;
        return *found;
    }
    quint16 defaultShortcutKeyCode() const override { return m_defaultShortcutKeyCode; }

    void setCharacter(quint16 keyCode, const QString& text) { m_characters.insert(keyCode, text); }
    void setDefaultShortcutKeyCode(quint16 keyCode) { m_defaultShortcutKeyCode = keyCode; }

private:
    QHash<quint16, QString> m_characters;
    quint16 m_defaultShortcutKeyCode = 62;
};

} // namespace vantu
