/*
 * Translates one browser key into the PC's key name, or into nothing when no rule matches. The
 * lookup goes from the key's physical place, for the few keys listed by it, to letters by
 * arithmetic, and last to a table of typed characters and named keys. Both tables are matched
 * exactly, case included, so an entry must be spelt as the browser spells it.
 */
#include "hosts/web/key_names.hpp"

#include <array>
#include <utility>

namespace web {
namespace {

using pc::KeyName;

// By KeyboardEvent.key: what the key types in the reader's layout, or its own name.
constexpr std::pair<std::string_view, KeyName> BY_KEY[] = {
    {"0", KeyName::DIGIT_0},
    {")", KeyName::DIGIT_0},
    {"1", KeyName::DIGIT_1},
    {"!", KeyName::DIGIT_1},
    {"2", KeyName::DIGIT_2},
    {"@", KeyName::DIGIT_2},
    {"3", KeyName::DIGIT_3},
    {"#", KeyName::DIGIT_3},
    {"4", KeyName::DIGIT_4},
    {"$", KeyName::DIGIT_4},
    {"5", KeyName::DIGIT_5},
    {"%", KeyName::DIGIT_5},
    {"6", KeyName::DIGIT_6},
    {"^", KeyName::DIGIT_6},
    {"7", KeyName::DIGIT_7},
    {"&", KeyName::DIGIT_7},
    {"8", KeyName::DIGIT_8},
    {"*", KeyName::DIGIT_8},
    {"9", KeyName::DIGIT_9},
    {"(", KeyName::DIGIT_9},
    {"-", KeyName::MINUS},
    {"_", KeyName::MINUS},
    {"=", KeyName::EQUALS},
    {"+", KeyName::EQUALS},
    {"[", KeyName::LEFT_BRACKET},
    {"{", KeyName::LEFT_BRACKET},
    {"]", KeyName::RIGHT_BRACKET},
    {"}", KeyName::RIGHT_BRACKET},
    {";", KeyName::SEMICOLON},
    {":", KeyName::SEMICOLON},
    {"'", KeyName::APOSTROPHE},
    {"\"", KeyName::APOSTROPHE},
    {"`", KeyName::GRAVE},
    {"~", KeyName::GRAVE},
    {"\\", KeyName::BACKSLASH},
    {"|", KeyName::BACKSLASH},
    {",", KeyName::COMMA},
    {"<", KeyName::COMMA},
    {".", KeyName::PERIOD},
    {">", KeyName::PERIOD},
    {"/", KeyName::SLASH},
    {"?", KeyName::SLASH},
    {" ", KeyName::SPACE},
    {"Enter", KeyName::ENTER},
    {"Escape", KeyName::ESCAPE},
    {"Backspace", KeyName::BACKSPACE},
    {"Tab", KeyName::TAB},
    {"F1", KeyName::F1},
    {"F2", KeyName::F2},
    {"F3", KeyName::F3},
    {"F4", KeyName::F4},
    {"F5", KeyName::F5},
    {"F6", KeyName::F6},
    {"F7", KeyName::F7},
    {"F8", KeyName::F8},
    {"F9", KeyName::F9},
    {"F10", KeyName::F10},
    {"F11", KeyName::F11},
    {"F12", KeyName::F12},
    {"Home", KeyName::HOME},
    {"ArrowUp", KeyName::UP},
    {"PageUp", KeyName::PAGE_UP},
    {"ArrowLeft", KeyName::LEFT},
    {"ArrowRight", KeyName::RIGHT},
    {"End", KeyName::END},
    {"ArrowDown", KeyName::DOWN},
    {"PageDown", KeyName::PAGE_DOWN},
    {"Insert", KeyName::INSERT},
    {"Delete", KeyName::DELETE},
    {"Pause", KeyName::PAUSE},
};

// By KeyboardEvent.code: the keypad and the Alt keys, which .key does not tell apart.
constexpr std::pair<std::string_view, KeyName> BY_CODE[] = {
    {"Numpad0", KeyName::KEYPAD_0},
    {"Numpad1", KeyName::KEYPAD_1},
    {"Numpad2", KeyName::KEYPAD_2},
    {"Numpad3", KeyName::KEYPAD_3},
    {"Numpad4", KeyName::KEYPAD_4},
    {"Numpad5", KeyName::KEYPAD_5},
    {"Numpad6", KeyName::KEYPAD_6},
    {"Numpad7", KeyName::KEYPAD_7},
    {"Numpad8", KeyName::KEYPAD_8},
    {"Numpad9", KeyName::KEYPAD_9},
    {"NumpadDecimal", KeyName::KEYPAD_PERIOD},
    {"NumpadEnter", KeyName::KEYPAD_ENTER},
    {"NumpadAdd", KeyName::KEYPAD_PLUS},
    {"NumpadSubtract", KeyName::KEYPAD_MINUS},
    {"NumpadMultiply", KeyName::KEYPAD_MULTIPLY},
    {"NumpadDivide", KeyName::KEYPAD_DIVIDE},
    {"AltLeft", KeyName::LEFT_ALT},
    {"AltRight", KeyName::RIGHT_ALT},
};

} // namespace

std::optional<KeyName> key_name(std::string_view key, std::string_view code) {
    // The code is tried first because the keypad's 7 has the key "7" or "Home", depending on Num
    // Lock, and would pass for the digit or the Home key; as Numpad7 it is KEYPAD_7 either way.
    for (const auto& [name, value] : BY_CODE)
        if (name == code) return value;
    // Names such as "Enter" or "F1" are longer and go on to the table.
    if (key.size() == 1) {
        // Setting bit 20h turns "Q" (51h) into "q" (71h), 16 after "a", which gives KeyName::A +
        // 16; the letters must therefore be consecutive in KeyName. Other characters land outside
        // a to z: "[" (5Bh) becomes 7Bh and is left to the table, which is searched with the key
        // unchanged.
        const char c = char(key[0] | 0x20); // a letter in either case
        if (c >= 'a' && c <= 'z') return KeyName(int(KeyName::A) + (c - 'a'));
    }
    // Plain and shifted characters share a key, "1" and "!" both giving DIGIT_1, so the result
    // does not tell whether Shift was held.
    for (const auto& [name, value] : BY_KEY)
        if (name == key) return value;
    return std::nullopt;
}

} // namespace web
