#include "Platform/Linux/XkbKeyTable.h"

#include <algorithm>

namespace vantu {

namespace {

// Main block by row (digits, top letters, home row, bottom row), then the keys around it, the
// function keys, the keypad, the modifier keys and the media keys of the evdev key names.
constexpr XkbKeyTable::Entry table[] = {
    {"AE01", 18}, {"AE02", 19}, {"AE03", 20}, {"AE04", 21}, {"AE05", 23}, {"AE06", 22},
    {"AE07", 26}, {"AE08", 28}, {"AE09", 25}, {"AE10", 29}, {"AE11", 27}, {"AE12", 24},
    {"AD01", 12}, {"AD02", 13}, {"AD03", 14}, {"AD04", 15}, {"AD05", 17}, {"AD06", 16},
    {"AD07", 32}, {"AD08", 34}, {"AD09", 31}, {"AD10", 35}, {"AD11", 33}, {"AD12", 30},
    {"AC01", 0},  {"AC02", 1},  {"AC03", 2},  {"AC04", 3},  {"AC05", 5},  {"AC06", 4},
    {"AC07", 38}, {"AC08", 40}, {"AC09", 37}, {"AC10", 41}, {"AC11", 39},
    {"AB01", 6},  {"AB02", 7},  {"AB03", 8},  {"AB04", 9},  {"AB05", 11}, {"AB06", 45},
    {"AB07", 46}, {"AB08", 43}, {"AB09", 47}, {"AB10", 44},
    {"TLDE", 50}, {"BKSL", 42}, {"LSGT", 10}, {"SPCE", 49}, {"RTRN", 36}, {"TAB", 48},
    {"BKSP", 51}, {"ESC", 53},  {"DELE", 117}, {"INS", 114}, {"HOME", 115}, {"END", 119},
    {"PGUP", 116}, {"PGDN", 121}, {"LEFT", 123}, {"RGHT", 124}, {"DOWN", 125}, {"UP", 126},
    {"COMP", 110},
    {"FK01", 122}, {"FK02", 120}, {"FK03", 99},  {"FK04", 118}, {"FK05", 96},  {"FK06", 97},
    {"FK07", 98},  {"FK08", 100}, {"FK09", 101}, {"FK10", 109}, {"FK11", 103}, {"FK12", 111},
    {"FK13", 105}, {"FK14", 107}, {"FK15", 113}, {"FK16", 106}, {"FK17", 64},  {"FK18", 79},
    {"FK19", 80},  {"FK20", 90},
    {"KP0", 82}, {"KP1", 83}, {"KP2", 84}, {"KP3", 85}, {"KP4", 86}, {"KP5", 87},
    {"KP6", 88}, {"KP7", 89}, {"KP8", 91}, {"KP9", 92},
    {"KPDL", 65}, {"KPMU", 67}, {"KPAD", 69}, {"NMLK", 71}, {"KPDV", 75}, {"KPEN", 76},
    {"KPSU", 78}, {"KPEQ", 81},
    {"LFSH", 56}, {"RTSH", 60}, {"LCTL", 59}, {"RCTL", 62}, {"LALT", 58}, {"RALT", 61},
    {"LWIN", 55}, {"RWIN", 54}, {"CAPS", 57},
    {"MUTE", 226}, {"VOL-", 234}, {"VOL+", 233}, {"I172", 205}, {"I171", 181}, {"I173", 182},
    {"I174", 183}, {"I232", 145}, {"I233", 144},
};

} // namespace

std::optional<quint16> XkbKeyTable::keyCode(QByteArrayView xkbName)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const Entry& entry) { return xkbName == QByteArrayView(entry.xkbName); });
    if (found == std::end(table))
        return std::nullopt;
    return found->keyCode;
}

std::optional<QByteArray> XkbKeyTable::xkbName(quint16 keyCode)
{
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const Entry& entry) { return entry.keyCode == keyCode; });
    if (found == std::end(table))
        return std::nullopt;
    return QByteArray(found->xkbName);
}

std::span<const XkbKeyTable::Entry> XkbKeyTable::entries()
{
    return table;
}

} // namespace vantu
