/*
 * Keeps one array of key names, indexed by enum value, and reads it in both directions. The codec
 * table for content fields is built from the same array, so a key has one spelling everywhere.
 */
#include "platform/input/key_code.h"

#include <array>
#include <cstddef>
#include <utility>

#include "platform/input/key_code_codec.h"

namespace platform {

namespace {
// Ordered exactly as KeyCode, since the position is the enum value: index 1 is "a", index 37 is
// "space". A key inserted into the enum needs its name inserted at the same place.
constexpr std::array<std::string_view, std::size_t(KeyCode::Count)> names = {
    "none", "a",     "b",          "c",           "d",         "e",          "f",        "g",         "h",
    "i",    "j",     "k",          "l",           "m",         "n",          "o",        "p",         "q",
    "r",    "s",     "t",          "u",           "v",         "w",          "x",        "y",         "z",
    "0",    "1",     "2",          "3",           "4",         "5",          "6",        "7",         "8",
    "9",    "space", "return",     "escape",      "tab",       "backspace",  "delete",   "up",        "down",
    "left", "right", "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "f1",
    "f2",   "f3",    "f4",         "f5",          "f6",        "f7",         "f8",       "f9",        "f10",
    "f11",  "f12"};

constexpr auto makeTable() {
    std::array<std::pair<std::string_view, KeyCode>, std::size_t(KeyCode::Count)> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {names[i], KeyCode(int(i))};
    return t;
}
}  // namespace

const std::array<std::pair<std::string_view, KeyCode>, std::size_t(KeyCode::Count)>
    EnumNames<KeyCode>::table = makeTable();

std::string_view keyName(KeyCode key) {
    // A negative value wraps to a huge index, so one comparison rejects both ends; Count reads as
    // "none" too.
    auto i = std::size_t(key);
    return i < names.size() ? names[i] : "none";
}

KeyCode keyFromName(std::string_view name) {
    // The match is exact, so "Space" is unknown. Index 0 is skipped because the fallback gives the
    // same None.
    for (std::size_t i = 1; i < names.size(); ++i)
        if (names[i] == name) return KeyCode(int(i));
    return KeyCode::None;
}

}  // namespace platform
