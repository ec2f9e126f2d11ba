/*
 * Turns a key press, with the shift keys and locks as they stand, into the character and scan code
 * the BIOS stores, or into nothing. bios_key passes the key to the group it belongs to; the keypad
 * comes last and goes back to the extended keys when it acts as arrows. Only AltCode remembers
 * anything between calls: it gathers digits while Alt is held and gives one character on release.
 */
#include "pc/keyboard_table.hpp"

namespace pc {
namespace {

// The keys that type a character: without and with Shift, and the scan code.
struct PrintableKey {
    KeyName key;
    char plain, shifted;
    BYTE scan;
};
constexpr PrintableKey PRINTABLE[] = {
    {KeyName::DIGIT_1, '1', '!', 0x02},      {KeyName::DIGIT_2, '2', '@', 0x03},
    {KeyName::DIGIT_3, '3', '#', 0x04},      {KeyName::DIGIT_4, '4', '$', 0x05},
    {KeyName::DIGIT_5, '5', '%', 0x06},      {KeyName::DIGIT_6, '6', '^', 0x07},
    {KeyName::DIGIT_7, '7', '&', 0x08},      {KeyName::DIGIT_8, '8', '*', 0x09},
    {KeyName::DIGIT_9, '9', '(', 0x0A},      {KeyName::DIGIT_0, '0', ')', 0x0B},
    {KeyName::MINUS, '-', '_', 0x0C},        {KeyName::EQUALS, '=', '+', 0x0D},
    {KeyName::LEFT_BRACKET, '[', '{', 0x1A}, {KeyName::RIGHT_BRACKET, ']', '}', 0x1B},
    {KeyName::SEMICOLON, ';', ':', 0x27},    {KeyName::APOSTROPHE, '\'', '"', 0x28},
    {KeyName::GRAVE, '`', '~', 0x29},        {KeyName::BACKSLASH, '\\', '|', 0x2B},
    {KeyName::COMMA, ',', '<', 0x33},        {KeyName::PERIOD, '.', '>', 0x34},
    {KeyName::SLASH, '/', '?', 0x35},        {KeyName::SPACE, ' ', ' ', 0x39}};

// Letters in alphabetical order: their scan codes, which Ctrl and Alt forms share.
constexpr BYTE LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Extended keys: the scan code alone, with Ctrl, with Alt (0: not reported).
struct ExtendedKey {
    KeyName key;
    BYTE plain, ctrl, alt;
};
constexpr ExtendedKey EXTENDED[] = {
    {KeyName::HOME, 0x47, 0x77, 0},    {KeyName::UP, 0x48, 0, 0},
    {KeyName::PAGE_UP, 0x49, 0x84, 0}, {KeyName::LEFT, 0x4B, 0x73, 0},
    {KeyName::RIGHT, 0x4D, 0x74, 0},   {KeyName::END, 0x4F, 0x75, 0},
    {KeyName::DOWN, 0x50, 0, 0},       {KeyName::PAGE_DOWN, 0x51, 0x76, 0},
    {KeyName::INSERT, 0x52, 0, 0},     {KeyName::DELETE, 0x53, 0, 0}};

// The keypad without Num Lock works as the extended keys above; 5 gives nothing.
constexpr std::optional<KeyName> KEYPAD_AS_EXTENDED[10] = {
    KeyName::INSERT, KeyName::END,   KeyName::DOWN, KeyName::PAGE_DOWN, KeyName::LEFT,
    std::nullopt,    KeyName::RIGHT, KeyName::HOME, KeyName::UP,        KeyName::PAGE_UP};

// Relies on the order of KeyName: A to Z, F1 to F10 and KEYPAD_0 to KEYPAD_9 must stay unbroken
// runs, because indexes are also made by subtracting the first name.
bool between(KeyName key, KeyName first, KeyName last) {
    return key >= first && key <= last;
}

// 0 to 9 for the keypad's digit keys, -1 for every other key.
int keypad_digit(KeyName key) {
    return between(key, KeyName::KEYPAD_0, KeyName::KEYPAD_9) ? int(key) - int(KeyName::KEYPAD_0)
                                                              : -1;
}

Key extended(BYTE scan) {
    return {0, scan};
}

std::optional<Key> function_key(int n, KeyState s) { // F1 to F10
    // The code of F1 in each row, Alt before Ctrl before Shift; Shift+F3 is 54h + 3 - 1 = 56h.
    const BYTE base = s.alt ? 0x68 : s.ctrl ? 0x5E : s.shift ? 0x54 : 0x3B;
    return extended(BYTE(base + n - 1));
}

std::optional<Key> extended_key(KeyName key, KeyState s) {
    for (const ExtendedKey& e : EXTENDED)
        if (e.key == key) {
            // Shift is not looked at, so Shift+Home gives 47h just as Home does.
            const BYTE scan = s.alt ? e.alt : s.ctrl ? e.ctrl : e.plain;
            if (scan == 0) return std::nullopt;
            return extended(scan);
        }
    return std::nullopt;
}

std::optional<Key> letter(int index, KeyState s) {
    const BYTE scan = LETTER_SCAN[index];
    if (s.alt) return extended(scan);
    // Ctrl+A is 1 and Ctrl+Z is 26, whatever Shift and Caps Lock say.
    if (s.ctrl) return Key{BYTE(index + 1), scan};
    // Shift and Caps Lock cancel out: both together give a small letter.
    return Key{BYTE((s.shift != s.caps_lock ? 'A' : 'a') + index), scan};
}

// Ctrl with the keys that have a control character: Ctrl+2 is NUL, so it arrives as 0, 03h.
std::optional<Key> control_character(char plain, BYTE scan) {
    switch (plain) {
    case ' ':
        return Key{' ', scan};
    case '2':
        return extended(0x03);
    case '6':
        return Key{0x1E, scan};
    case '-':
        return Key{0x1F, scan};
    case '[':
        return Key{0x1B, scan};
    case ']':
        return Key{0x1D, scan};
    case '\\':
        return Key{0x1C, scan};
    default:
        return std::nullopt;
    }
}

std::optional<Key> printable(const PrintableKey& p, KeyState s) {
    if (s.alt) { // Alt with a digit, "-" or "=": 78h to 83h
        // 1 gives 78h and 9 gives 80h; 0 comes after 9, so it can't use the same sum.
        if (p.plain >= '1' && p.plain <= '9') return extended(BYTE(0x78 + p.plain - '1'));
        if (p.plain == '0') return extended(0x81);
        if (p.plain == '-') return extended(0x82);
        if (p.plain == '=') return extended(0x83);
        return std::nullopt;
    }
    if (s.ctrl) return control_character(p.plain, p.scan);
    return Key{BYTE(s.shift ? p.shifted : p.plain), p.scan};
}

std::optional<Key> keypad(KeyName key, KeyState s) {
    const int digit = keypad_digit(key);
    // keypad_digit gives -1 for the period too, so inside this block a negative digit means the
    // period.
    if (digit >= 0 || key == KeyName::KEYPAD_PERIOD) {
        if (s.alt && digit >= 0) return std::nullopt; // a digit of an Alt code: see AltCode
        // Shift turns Num Lock round for the keypad: with it on, Shift+2 is the Down arrow.
        if (s.num_lock != s.shift && !s.ctrl && !s.alt)
            return digit < 0 ? Key{'.', 0x53} : Key{BYTE('0' + digit), 0};
        // Reached when Num Lock and Shift agree, or with Ctrl or Alt: Ctrl+7 becomes Ctrl+Home,
        // 77h. The modifiers go along, so Alt+period finds a 0 and gives nothing.
        const std::optional<KeyName> as = digit < 0 ? KeyName::DELETE : KEYPAD_AS_EXTENDED[digit];
        return as ? extended_key(*as, s) : std::nullopt;
    }
    // These keys ignore the shift keys and locks.
    switch (key) {
    case KeyName::KEYPAD_ENTER:
        return Key{13, 0x1C};
    case KeyName::KEYPAD_PLUS:
        return Key{'+', 0x4E};
    case KeyName::KEYPAD_MINUS:
        return Key{'-', 0x4A};
    case KeyName::KEYPAD_MULTIPLY:
        return Key{'*', 0x37};
    case KeyName::KEYPAD_DIVIDE:
        return Key{'/', 0x35};
    default:
        return std::nullopt;
    }
}

} // namespace

// No key is in two groups. A letter, function or printable key ends in its own group even when
// that gives nothing, as Alt+; does; F11, F12, Pause and the Alt keys fall through to nothing.
std::optional<Key> bios_key(KeyName key, KeyState s) {
    if (between(key, KeyName::A, KeyName::Z)) return letter(int(key) - int(KeyName::A), s);
    if (between(key, KeyName::F1, KeyName::F10))
        return function_key(int(key) - int(KeyName::F1) + 1, s);
    for (const PrintableKey& p : PRINTABLE)
        if (p.key == key) return printable(p, s);
    switch (key) {
    case KeyName::ENTER:
        return s.alt ? std::nullopt : std::optional(Key{BYTE(s.ctrl ? 10 : 13), 0x1C});
    case KeyName::ESCAPE:
        return Key{27, 0x01};
    case KeyName::BACKSPACE:
        return Key{BYTE(s.ctrl ? 127 : 8), 0x0E};
    case KeyName::TAB:
        // Both forms carry 0Fh; character 0 is what tells Shift+Tab from Tab.
        return s.shift ? std::optional(extended(0x0F)) : std::optional(Key{9, 0x0F});
    default:
        break;
    }
    if (auto found = extended_key(key, s)) return found;
    return keypad(key, s);
}

bool AltCode::pressed(KeyName key, KeyState s) {
    const int digit = keypad_digit(key);
    if (!s.alt || digit < 0) return false;
    // Keeps the last three digits, so 1, 2, 3, 4 leaves 234 and the code can't overflow however
    // many are typed.
    code_ = (code_ * 10 + digit) % 1000;
    typing_ = true;
    return true;
}

std::optional<Key> AltCode::released(KeyName key) {
    // typing_ tells a typed code of 0 from no digits at all, so Alt pressed and released alone
    // types nothing.
    if ((key != KeyName::LEFT_ALT && key != KeyName::RIGHT_ALT) || !typing_) return std::nullopt;
    // 300 becomes 300 - 256 = 44, a comma; the scan code is 0.
    const Key typed{BYTE(code_ % 256), 0};
    code_ = 0;
    typing_ = false;
    return typed;
}

} // namespace pc
