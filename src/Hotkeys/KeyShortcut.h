#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace vantu {

// The one global shortcut, which toggles dictation, as a value.
//
// Keys are the Apple keyboard's virtual key codes (49 Space, 53 Esc, 63 Fn, 54–62 the modifier
// keys, 0–50 the main block …), whatever the keyboard: the platform layer translates its own keys
// to them, so a stored shortcut means the same key on every machine. Modifier flags are that
// platform's bits: shift 0x20000, control 0x40000, option (Alt) 0x80000, command (Super) 0x100000.
//
// Shapes: one key alone (keyCode, 0, []); several modifier keys together (the first pressed, the
// flags of the others, the codes of the others in the order pressed); an ordinary key (its code,
// the flags of the modifier keys used, their codes as recorded, or [] when moved from the oldest
// stored form).
//
// Stored as compact JSON data {"keyCode", "modifiers", "modifierKeyCodes"} under the user default
// "globalHotkeyShortcut". Every member belongs to the GUI thread.
class KeyShortcut {
public:
    static constexpr quint64 shiftFlag = 0x20000;
    static constexpr quint64 controlFlag = 0x40000;
    static constexpr quint64 optionFlag = 0x80000;
    static constexpr quint64 commandFlag = 0x100000;

    quint16 keyCode = 0;
    quint64 modifiers = 0;
    QList<quint16> modifierKeyCodes;

    // Equal when key code and flags are, and the modifier key codes match in the same order.
    friend bool operator==(const KeyShortcut&, const KeyShortcut&) = default;

    // The platform's default shortcut: its default key alone (the right Control key on Linux).
    static KeyShortcut defaultShortcut();

    // The stored shortcut, else the default; never fails. A shortcut stored by an older release as
    // a dictionary is rewritten as data (which announces a change).
    static KeyShortcut load();
    // Stores this shortcut and posts "hotkeyShortcutChanged", also when nothing could be stored.
    void save() const;
    // Moves the shortcut an older release kept under "KeyboardShortcuts_toggleRecording" into
    // place, once: only while no shortcut (data, or the dictionary of an older release) is stored
    // under "globalHotkeyShortcut", and only when the old value is complete; otherwise the old
    // value stays where it is.
    static void migrateLegacyShortcut();

    // True for the eight side-specific modifier keys (54–56, 58–62); Caps Lock and Fn are not.
    static bool isModifierKey(quint16 keyCode);
    // The flag of one of the eight modifier keys (left and right alike); 0 for any other key.
    static quint64 modifierFlag(quint16 keyCode);

    // The stored form (none for flags beyond 63 bits), and its reading (none unless all three
    // members are there and in range).
    std::optional<QByteArray> toJSON() const;
    static std::optional<KeyShortcut> fromJSON(const QByteArray& json);

    // ---- Names and display

    enum class ConflictKind { mediaKey, systemShortcut };
    struct Conflict {
        QString text; // the shortcut's labels joined without separator
        ConflictKind kind;
        friend bool operator==(const Conflict&, const Conflict&) = default;
    };

    // One label per key cap, modifiers first.
    QStringList displayParts() const;
    // Set when the shortcut is a media key, or a shortcut the desktop keeps for itself.
    std::optional<Conflict> conflictWarning() const;

    // The name of one key; never empty. Side-specific modifier names, then the fixed names, then
    // the media key names, then the key's character in the current layout, then "Key<code>".
    static QString keyName(quint16 keyCode);
    // The character the key types in the current keyboard layout, upper-cased; none when it types
    // nothing printable.
    static std::optional<QString> layoutCharacter(quint16 keyCode);

    // "Left Ctrl", "Right Super" … in the current interface language; rebuilt at every call.
    static QHash<quint16, QString> sideSpecificModifierNames();
    // "Ctrl", "Alt", "Shift", "Super" for the flags set, always in this order; other bits give nothing.
    static QStringList modifierSymbols(quint64 modifiers);
    // Names that do not depend on the layout (function, editing and navigation keys, letters and
    // digits as printed on a US keyboard).
    static const QHash<quint16, QString>& keyNames();
    // Media and system function keys.
    static const QHash<quint16, QString>& mediaKeyNames();
};

} // namespace vantu
