#include "Hotkeys/KeyShortcut.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationNames.h"
#include "Foundation/SettingsKeys.h"
#include "Foundation/UserDefaults.h"
#include "Localization/Localized.h"
#include "Platform/KeyboardLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantu {

namespace {

const QString keyCodeMember = QStringLiteral("keyCode");
const QString modifiersMember = QStringLiteral("modifiers");
const QString modifierKeyCodesMember = QStringLiteral("modifierKeyCodes");

// A JSON number that holds an integer (written as 49 or as 49.0); none for anything else.
std::optional<qint64> integerValue(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double real = value.toDouble();
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(real) || std::floor(real) != real || real < -0x1p63 || real >= 0x1p63)
        return std::nullopt;
    return static_cast<qint64>(real);
}

// A JSON number that holds an unsigned integer no larger than `maximum`.
std::optional<quint64> unsignedValue(const QJsonValue& value, quint64 maximum)
{
    const std::optional<qint64> integer = integerValue(value);
    if (!integer || *integer < 0 || static_cast<quint64>(*integer) > maximum)
        return std::nullopt;
    return static_cast<quint64>(*integer);
}

std::optional<quint16> keyCodeValue(const QJsonValue& value)
{
    const std::optional<quint64> code = unsignedValue(value, std::numeric_limits<quint16>::max());
    if (!code)
        return std::nullopt;
    return static_cast<quint16>(*code);
}

// The Carbon modifier bits of the oldest stored form, and the flag bits they stand for.
struct CarbonModifier {
    qint64 carbonBit;
    quint64 flag;
};
constexpr CarbonModifier carbonModifiers[] = {
    {0x100, KeyShortcut::commandFlag},
    {0x200, KeyShortcut::shiftFlag},
    {0x800, KeyShortcut::optionFlag},
    {0x1000, KeyShortcut::controlFlag},
};

// Shortcuts a Linux desktop keeps for itself (launcher, window switcher, run dialog, terminal,
// log-out), each with exactly these flags.
struct DesktopShortcut {
    quint16 keyCode;
    quint64 modifiers;
};
constexpr DesktopShortcut desktopShortcuts[] = {
    {55, 0},                                                       // Super
    {54, 0},                                                       // Super (right)
    {49, KeyShortcut::commandFlag},                                // Super+Space
    {49, KeyShortcut::optionFlag},                                 // Alt+Space
    {48, KeyShortcut::optionFlag},                                 // Alt+Tab
    {120, KeyShortcut::optionFlag},                                // Alt+F2
    {17, KeyShortcut::controlFlag | KeyShortcut::optionFlag},      // Ctrl+Alt+T
    {117, KeyShortcut::controlFlag | KeyShortcut::optionFlag},     // Ctrl+Alt+Delete
};

} // namespace

KeyShortcut KeyShortcut::defaultShortcut()
{
    return {KeyboardLayout::shared().defaultShortcutKeyCode(), 0, {}};
}

std::optional<QByteArray> KeyShortcut::toJSON() const
{
    // JSON numbers here are signed 64-bit integers; flags beyond them cannot be written.
    if (modifiers > static_cast<quint64>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    QJsonArray codes;
    for (const quint16 code : modifierKeyCodes)
        codes.append(static_cast<qint64>(code));
    const QJsonObject object{
        {keyCodeMember, static_cast<qint64>(keyCode)},
        {modifiersMember, static_cast<qint64>(modifiers)},
        {modifierKeyCodesMember, codes},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<KeyShortcut> KeyShortcut::fromJSON(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<quint16> code = keyCodeValue(object.value(keyCodeMember));
    const std::optional<quint64> flags =
        unsignedValue(object.value(modifiersMember), std::numeric_limits<qint64>::max());
    const QJsonValue codesValue = object.value(modifierKeyCodesMember);
    if (!code || !flags || !codesValue.isArray())
        return std::nullopt;
    KeyShortcut shortcut{*code, *flags, {}};
    for (const QJsonValue& item : codesValue.toArray()) {
        const std::optional<quint16> modifierCode = keyCodeValue(item);
        if (!modifierCode)
            return std::nullopt;
        shortcut.modifierKeyCodes.append(*modifierCode);
    }
    return shortcut;
}

KeyShortcut KeyShortcut::load()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (const std::optional<QByteArray> data = SettingsKeys::globalHotkeyShortcut.optionalValue(defaults)) {
        if (std::optional<KeyShortcut> stored = fromJSON(*data))
            return *stored;
    }
    // An older release kept the same members as a dictionary.
    if (const std::optional<QVariantMap> members = defaults.dictionaryForKey(SettingsKeys::globalHotkeyShortcut.key())) {
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(*members)).toJson(QJsonDocument::Compact);
        if (std::optional<KeyShortcut> stored = fromJSON(json)) {
            stored->save();
            return *stored;
        }
    }
    return defaultShortcut();
}

void KeyShortcut::save() const
{
    if (const std::optional<QByteArray> json = toJSON())
        SettingsKeys::globalHotkeyShortcut.set(UserDefaults::standard(), *json);
    NotificationCenter::defaultCenter().post(NotificationNames::hotkeyShortcutChanged);
}

void KeyShortcut::migrateLegacyShortcut()
{
    UserDefaults& defaults = UserDefaults::standard();
    // The dictionary form is newer than the legacy one too: load() converts it, and the older
    // shortcut must not replace it.
    if (SettingsKeys::globalHotkeyShortcut.optionalValue(defaults)
        || defaults.dictionaryForKey(SettingsKeys::globalHotkeyShortcut.key()))
        return;
    const std::optional<QString> legacy = SettingsKeys::legacyToggleRecordingShortcut.optionalValue(defaults);
    if (!legacy)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(legacy->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    const std::optional<qint64> carbonKeyCode = integerValue(object.value(QStringLiteral("carbonKeyCode")));
    const std::optional<qint64> carbonFlags = integerValue(object.value(QStringLiteral("carbonModifiers")));
    // A key code beyond 16 bits names no key: keep the old value rather than store a wrong key.
    if (!carbonKeyCode || !carbonFlags || *carbonKeyCode < 0 || *carbonKeyCode > std::numeric_limits<quint16>::max())
        return;

    quint64 flags = 0;
    for (const CarbonModifier& modifier : carbonModifiers) {
        if (*carbonFlags & modifier.carbonBit)
            flags |= modifier.flag;
    }
    KeyShortcut{static_cast<quint16>(*carbonKeyCode), flags, {}}.save();
    SettingsKeys::legacyToggleRecordingShortcut.remove(defaults);
}

bool KeyShortcut::isModifierKey(quint16 keyCode)
{
    static const QSet<quint16> modifierKeys{54, 55, 56, 58, 59, 60, 61, 62};
    return modifierKeys.contains(keyCode);
}

quint64 KeyShortcut::modifierFlag(quint16 keyCode)
{
    switch (keyCode) {
    case 54:
    case 55: return commandFlag;
    case 56:
    case 60: return shiftFlag;
    case 58:
    case 61: return optionFlag;
    case 59:
    case 62: return controlFlag;
    default: return 0;
    }
}

QStringList KeyShortcut::displayParts() const
{
    QStringList parts;
    if (!modifierKeyCodes.isEmpty()) {
        const QHash<quint16, QString> names = sideSpecificModifierNames();
        for (const quint16 code : modifierKeyCodes) {
            const auto name = names.constFind(code);
            if (name != names.cend())
                parts.append(*name);
        }
    } else {
        parts = modifierSymbols(modifiers);
    }
    parts.append(keyName(keyCode));
    return parts;
}

std::optional<KeyShortcut::Conflict> KeyShortcut::conflictWarning() const
{
    if (mediaKeyNames().contains(keyCode))
        return Conflict{displayParts().join(QString()), ConflictKind::mediaKey};
    const bool keptByDesktop = std::any_of(std::begin(desktopShortcuts), std::end(desktopShortcuts),
                                           [this](const DesktopShortcut& shortcut) {
                                               return shortcut.keyCode == keyCode && shortcut.modifiers == modifiers;
                                           });
    if (keptByDesktop)
        return Conflict{displayParts().join(QString()), ConflictKind::systemShortcut};
    return std::nullopt;
}

QString KeyShortcut::keyName(quint16 keyCode)
{
    const QHash<quint16, QString> sideNames = sideSpecificModifierNames();
    if (const auto name = sideNames.constFind(keyCode); name != sideNames.cend())
        return *name;
    if (const auto name = keyNames().constFind(keyCode); name != keyNames().cend())
        return *name;
    if (const auto name = mediaKeyNames().constFind(keyCode); name != mediaKeyNames().cend())
        return *name;
    if (std::optional<QString> character = layoutCharacter(keyCode))
        return *character;
    return QStringLiteral("Key%1").arg(keyCode);
}

std::optional<QString> KeyShortcut::layoutCharacter(quint16 keyCode)
{
    const std::optional<QString> text = KeyboardLayout::shared().character(keyCode);
    if (!text || text->isEmpty())
        return std::nullopt;
    // Keys that type control characters (keypad Enter types a carriage return) have no label.
    const bool printable = std::none_of(text->cbegin(), text->cend(),
                                        [](QChar c) { return c.category() == QChar::Other_Control; });
    if (!printable)
        return std::nullopt;
    return text->toUpper();
}

QHash<quint16, QString> KeyShortcut::sideSpecificModifierNames()
{
    const Bundle bundle = localizedBundle();
    const QString left = bundle.localizedString(QString::fromUtf8(QT_TRID_NOOP("Left")));
    const QString right = bundle.localizedString(QString::fromUtf8(QT_TRID_NOOP("Right")));
    return {
        {59, left + QStringLiteral(" Ctrl")},  {62, right + QStringLiteral(" Ctrl")},
        {58, left + QStringLiteral(" Alt")},   {61, right + QStringLiteral(" Alt")},
        {56, left + QStringLiteral(" Shift")}, {60, right + QStringLiteral(" Shift")},
        {55, left + QStringLiteral(" Super")}, {54, right + QStringLiteral(" Super")},
    };
}

QStringList KeyShortcut::modifierSymbols(quint64 modifiers)
{
    QStringList symbols;
    if (modifiers & controlFlag)
        symbols.append(QStringLiteral("Ctrl"));
    if (modifiers & optionFlag)
        symbols.append(QStringLiteral("Alt"));
    if (modifiers & shiftFlag)
        symbols.append(QStringLiteral("Shift"));
    if (modifiers & commandFlag)
        symbols.append(QStringLiteral("Super"));
    return symbols;
}

const QHash<quint16, QString>& KeyShortcut::keyNames()
{
    static const QHash<quint16, QString> names{
        {122, QStringLiteral("F1")},  {120, QStringLiteral("F2")},  {99, QStringLiteral("F3")},
        {118, QStringLiteral("F4")},  {96, QStringLiteral("F5")},   {97, QStringLiteral("F6")},
        {98, QStringLiteral("F7")},   {100, QStringLiteral("F8")},  {101, QStringLiteral("F9")},
        {109, QStringLiteral("F10")}, {103, QStringLiteral("F11")}, {111, QStringLiteral("F12")},
        {105, QStringLiteral("F13")}, {107, QStringLiteral("F14")}, {113, QStringLiteral("F15")},
        {106, QStringLiteral("F16")}, {64, QStringLiteral("F17")},  {79, QStringLiteral("F18")},
        {80, QStringLiteral("F19")},  {90, QStringLiteral("F20")},
        {63, QStringLiteral("Fn")},   {57, QStringLiteral("Caps Lock")},
        {49, QStringLiteral("Space")}, {36, QStringLiteral("Enter")}, {48, QStringLiteral("Tab")},
        {51, QStringLiteral("Backspace")}, {117, QStringLiteral("Delete")}, {114, QStringLiteral("Insert")},
        {110, QStringLiteral("Menu")}, {53, QStringLiteral("Esc")},  {115, QStringLiteral("Home")},
        {119, QStringLiteral("End")}, {116, QStringLiteral("Page Up")}, {121, QStringLiteral("Page Down")},
        {123, QStringLiteral("←")},   {124, QStringLiteral("→")},   {126, QStringLiteral("↑")},
        {125, QStringLiteral("↓")},
        {0, QStringLiteral("A")},  {11, QStringLiteral("B")}, {8, QStringLiteral("C")},  {2, QStringLiteral("D")},
        {14, QStringLiteral("E")}, {3, QStringLiteral("F")},  {5, QStringLiteral("G")},  {4, QStringLiteral("H")},
        {34, QStringLiteral("I")}, {38, QStringLiteral("J")}, {40, QStringLiteral("K")}, {37, QStringLiteral("L")},
        {46, QStringLiteral("M")}, {45, QStringLiteral("N")}, {31, QStringLiteral("O")}, {35, QStringLiteral("P")},
        {12, QStringLiteral("Q")}, {15, QStringLiteral("R")}, {1, QStringLiteral("S")},  {17, QStringLiteral("T")},
        {32, QStringLiteral("U")}, {9, QStringLiteral("V")},  {13, QStringLiteral("W")}, {7, QStringLiteral("X")},
        {16, QStringLiteral("Y")}, {6, QStringLiteral("Z")},
        {29, QStringLiteral("0")}, {18, QStringLiteral("1")}, {19, QStringLiteral("2")}, {20, QStringLiteral("3")},
        {21, QStringLiteral("4")}, {23, QStringLiteral("5")}, {22, QStringLiteral("6")}, {26, QStringLiteral("7")},
        {28, QStringLiteral("8")}, {25, QStringLiteral("9")},
        {27, QStringLiteral("-")}, {24, QStringLiteral("=")}, {33, QStringLiteral("[")}, {30, QStringLiteral("]")},
        {42, QStringLiteral("\\")}, {41, QStringLiteral(";")}, {39, QStringLiteral("'")}, {43, QStringLiteral(",")},
        {47, QStringLiteral(".")}, {44, QStringLiteral("/")}, {50, QStringLiteral("`")},
    };
    return names;
}

const QHash<quint16, QString>& KeyShortcut::mediaKeyNames()
{
    static const QHash<quint16, QString> names{
        {130, QStringLiteral("Spotlight")},       {131, QStringLiteral("Launchpad")},
        {144, QStringLiteral("Brightness Up")},   {145, QStringLiteral("Brightness Down")},
        {160, QStringLiteral("Mission Control")}, {161, QStringLiteral("Show Desktop")},
        {162, QStringLiteral("Dictation")},       {163, QStringLiteral("Do Not Disturb")},
        {111, QStringLiteral("Brightness Up")},   {112, QStringLiteral("Brightness Down")},
        {176, QStringLiteral("Play")},            {177, QStringLiteral("Pause")},
        {179, QStringLiteral("Fast Forward")},    {180, QStringLiteral("Rewind")},
        {181, QStringLiteral("Next Track")},      {182, QStringLiteral("Previous Track")},
        {183, QStringLiteral("Stop")},            {205, QStringLiteral("Play/Pause")},
        {226, QStringLiteral("Mute")},            {233, QStringLiteral("Volume Up")},
        {234, QStringLiteral("Volume Down")},
    };
    return names;
}

} // namespace vantu
