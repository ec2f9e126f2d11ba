#include "hosts/desktop/key_table.hpp"

#include <array>
#include <cstring>

namespace desktop {
namespace {

// The US keyboard: each key's character without and with Shift, and its scan code.
struct PrintableKey {
    char plain, shifted;
    BYTE scan;
};
constexpr PrintableKey PRINTABLE[] = {
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04},  {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},  {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35},  {' ', ' ', 0x39}};

// Letters in alphabetical order: their scan codes, which Ctrl and Alt forms share.
constexpr BYTE LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Extended keys: the scan code alone, with Ctrl, with Alt (0: not reported).
struct ExtendedKey {
    SDL_Keycode key;
    BYTE plain, ctrl, alt;
};
constexpr ExtendedKey EXTENDED[] = {{SDLK_HOME, 0x47, 0x77, 0},   {SDLK_UP, 0x48, 0, 0},
                                    {SDLK_PAGEUP, 0x49, 0x84, 0}, {SDLK_LEFT, 0x4B, 0x73, 0},
                                    {SDLK_RIGHT, 0x4D, 0x74, 0},  {SDLK_END, 0x4F, 0x75, 0},
                                    {SDLK_DOWN, 0x50, 0, 0},      {SDLK_PAGEDOWN, 0x51, 0x76, 0},
                                    {SDLK_INSERT, 0x52, 0, 0},    {SDLK_DELETE, 0x53, 0, 0}};

// The keypad without Num Lock works as the extended keys above; 5 gives nothing.
constexpr SDL_Keycode KEYPAD_AS_EXTENDED[10] = {SDLK_INSERT, SDLK_END,   SDLK_DOWN,  SDLK_PAGEDOWN,
                                                SDLK_LEFT,   0,          SDLK_RIGHT, SDLK_HOME,
                                                SDLK_UP,     SDLK_PAGEUP};

// 0 to 9 for the keypad's digit keys, -1 for its other keys.
int keypad_digit(SDL_Keycode key) {
    if (key == SDLK_KP_0) return 0;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return int(key - SDLK_KP_1) + 1;
    return -1;
}

pc::Key extended(BYTE scan) {
    return {0, scan};
}

std::optional<pc::Key> function_key(int n, bool shift, bool ctrl, bool alt) { // F1 to F10
    const BYTE base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return extended(BYTE(base + n - 1));
}

std::optional<pc::Key> extended_key(SDL_Keycode key, bool ctrl, bool alt) {
    for (const ExtendedKey& e : EXTENDED)
        if (e.key == key) {
            const BYTE scan = alt ? e.alt : ctrl ? e.ctrl : e.plain;
            if (scan == 0) return std::nullopt;
            return extended(scan);
        }
    return std::nullopt;
}

std::optional<pc::Key> letter(char lower, bool upper, bool ctrl, bool alt) {
    const BYTE scan = LETTER_SCAN[lower - 'a'];
    if (alt) return extended(scan);
    if (ctrl) return pc::Key{BYTE(lower - 'a' + 1), scan};
    return pc::Key{BYTE(upper ? lower - 'a' + 'A' : lower), scan};
}

// Ctrl with the keys that have a control character: Ctrl+2 is NUL, so it arrives as 0, 03h.
std::optional<pc::Key> control_character(char plain, BYTE scan) {
    switch (plain) {
    case ' ':
        return pc::Key{' ', scan};
    case '2':
        return extended(0x03);
    case '6':
        return pc::Key{0x1E, scan};
    case '-':
        return pc::Key{0x1F, scan};
    case '[':
        return pc::Key{0x1B, scan};
    case ']':
        return pc::Key{0x1D, scan};
    case '\\':
        return pc::Key{0x1C, scan};
    default:
        return std::nullopt;
    }
}

std::optional<pc::Key> printable(char plain, bool shift, bool ctrl, bool alt) {
    for (const PrintableKey& p : PRINTABLE) {
        if (p.plain != plain) continue;
        if (alt) { // Alt with a digit, "-" or "=": 78h to 83h
            if (plain >= '1' && plain <= '9') return extended(BYTE(0x78 + plain - '1'));
            if (plain == '0') return extended(0x81);
            if (plain == '-') return extended(0x82);
            if (plain == '=') return extended(0x83);
            return std::nullopt;
        }
        if (ctrl) return control_character(plain, p.scan);
        return pc::Key{BYTE(shift ? p.shifted : p.plain), p.scan};
    }
    return std::nullopt;
}

std::optional<pc::Key> keypad(SDL_Keycode key, bool num_lock, bool shift, bool ctrl, bool alt) {
    if ((key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD) {
        const int digit = keypad_digit(key);
        if (alt && digit >= 0) return std::nullopt; // a digit of an Alt code: see AltCode
        // Shift turns Num Lock round for the keypad: with it on, Shift+2 is the Down arrow.
        if (num_lock != shift && !ctrl && !alt)
            return digit < 0 ? pc::Key{'.', 0x53} : pc::Key{BYTE('0' + digit), 0};
        const SDL_Keycode as = digit < 0 ? SDLK_DELETE : KEYPAD_AS_EXTENDED[digit];
        return as == 0 ? std::nullopt : extended_key(as, ctrl, alt);
    }
    switch (key) {
    case SDLK_KP_ENTER:
        return pc::Key{13, 0x1C};
    case SDLK_KP_PLUS:
        return pc::Key{'+', 0x4E};
    case SDLK_KP_MINUS:
        return pc::Key{'-', 0x4A};
    case SDLK_KP_MULTIPLY:
        return pc::Key{'*', 0x37};
    case SDLK_KP_DIVIDE:
        return pc::Key{'/', 0x35};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<pc::Key> dos_key(SDL_Keycode key, Uint16 modifiers) {
    const bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL,
               alt = modifiers & KMOD_ALT, caps = modifiers & KMOD_CAPS,
               num_lock = modifiers & KMOD_NUM;
    if (key >= SDLK_a && key <= SDLK_z) return letter(char(key), shift != caps, ctrl, alt);
    if (key >= SDLK_F1 && key <= SDLK_F10)
        return function_key(int(key - SDLK_F1) + 1, shift, ctrl, alt);
    if (key > 0 && key < 128 && std::strchr("0123456789-=[];'`\\,./ ", int(key)))
        return printable(char(key), shift, ctrl, alt);
    switch (key) {
    case SDLK_RETURN:
        return alt ? std::nullopt : std::optional(pc::Key{BYTE(ctrl ? 10 : 13), 0x1C});
    case SDLK_ESCAPE:
        return pc::Key{27, 0x01};
    case SDLK_BACKSPACE:
        return pc::Key{BYTE(ctrl ? 127 : 8), 0x0E};
    case SDLK_TAB:
        return shift ? std::optional(extended(0x0F)) : std::optional(pc::Key{9, 0x0F});
    default:
        break;
    }
    if (auto found = extended_key(key, ctrl, alt)) return found;
    return keypad(key, num_lock, shift, ctrl, alt);
}

HostKey host_key(SDL_Keycode key, Uint16 modifiers) {
    const bool ctrl = modifiers & KMOD_CTRL;
    if (key == SDLK_PAUSE || (key == SDLK_F11 && ctrl)) return HostKey::PAUSE;
    if (key == SDLK_F11) return HostKey::FULLSCREEN;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT))
        return HostKey::FULLSCREEN;
    if (key == SDLK_F12 && ctrl) return HostKey::MUTE;
    if (key == SDLK_F12) return (modifiers & KMOD_SHIFT) ? HostKey::RECORDING : HostKey::SCREENSHOT;
    return HostKey::NONE;
}

bool AltCode::pressed(SDL_Keycode key, Uint16 modifiers) {
    const int digit = keypad_digit(key);
    if (!(modifiers & KMOD_ALT) || digit < 0) return false;
    code_ = (code_ * 10 + digit) % 1000;
    typing_ = true;
    return true;
}

std::optional<pc::Key> AltCode::released(SDL_Keycode key) {
    if ((key != SDLK_LALT && key != SDLK_RALT) || !typing_) return std::nullopt;
    const pc::Key typed{BYTE(code_ % 256), 0};
    code_ = 0;
    typing_ = false;
    return typed;
}

} // namespace desktop
