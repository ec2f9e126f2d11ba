/*
 * Translates SDL key codes and modifier bits into the PC keyboard's terms. Letters, F1 to F10 and
 * keypad 1 to 9 are reckoned by their distance from the first of their run, and the other keys are
 * looked up in a table. Neither function keeps any state.
 */
#include "hosts/desktop/key_table.hpp"

#include <cstring>

namespace desktop {
namespace {

using pc::KeyName;

struct Named {
    SDL_Keycode key;
    KeyName name;
};
// Searched from the top, so the first match counts. Keypad 0 is listed here because SDL numbers it
// after keypad 9, not before keypad 1.
constexpr Named NAMED[] = {
    {SDLK_0, KeyName::DIGIT_0},
    {SDLK_1, KeyName::DIGIT_1},
    {SDLK_2, KeyName::DIGIT_2},
    {SDLK_3, KeyName::DIGIT_3},
    {SDLK_4, KeyName::DIGIT_4},
    {SDLK_5, KeyName::DIGIT_5},
    {SDLK_6, KeyName::DIGIT_6},
    {SDLK_7, KeyName::DIGIT_7},
    {SDLK_8, KeyName::DIGIT_8},
    {SDLK_9, KeyName::DIGIT_9},
    {SDLK_MINUS, KeyName::MINUS},
    {SDLK_EQUALS, KeyName::EQUALS},
    {SDLK_LEFTBRACKET, KeyName::LEFT_BRACKET},
    {SDLK_RIGHTBRACKET, KeyName::RIGHT_BRACKET},
    {SDLK_SEMICOLON, KeyName::SEMICOLON},
    {SDLK_QUOTE, KeyName::APOSTROPHE},
    {SDLK_BACKQUOTE, KeyName::GRAVE},
    {SDLK_BACKSLASH, KeyName::BACKSLASH},
    {SDLK_COMMA, KeyName::COMMA},
    {SDLK_PERIOD, KeyName::PERIOD},
    {SDLK_SLASH, KeyName::SLASH},
    {SDLK_SPACE, KeyName::SPACE},
    {SDLK_RETURN, KeyName::ENTER},
    {SDLK_ESCAPE, KeyName::ESCAPE},
    {SDLK_BACKSPACE, KeyName::BACKSPACE},
    {SDLK_TAB, KeyName::TAB},
    {SDLK_F11, KeyName::F11},
    {SDLK_F12, KeyName::F12},
    {SDLK_HOME, KeyName::HOME},
    {SDLK_UP, KeyName::UP},
    {SDLK_PAGEUP, KeyName::PAGE_UP},
    {SDLK_LEFT, KeyName::LEFT},
    {SDLK_RIGHT, KeyName::RIGHT},
    {SDLK_END, KeyName::END},
    {SDLK_DOWN, KeyName::DOWN},
    {SDLK_PAGEDOWN, KeyName::PAGE_DOWN},
    {SDLK_INSERT, KeyName::INSERT},
    {SDLK_DELETE, KeyName::DELETE},
    {SDLK_KP_0, KeyName::KEYPAD_0},
    {SDLK_KP_PERIOD, KeyName::KEYPAD_PERIOD},
    {SDLK_KP_ENTER, KeyName::KEYPAD_ENTER},
    {SDLK_KP_PLUS, KeyName::KEYPAD_PLUS},
    {SDLK_KP_MINUS, KeyName::KEYPAD_MINUS},
    {SDLK_KP_MULTIPLY, KeyName::KEYPAD_MULTIPLY},
    {SDLK_KP_DIVIDE, KeyName::KEYPAD_DIVIDE},
    {SDLK_LALT, KeyName::LEFT_ALT},
    {SDLK_RALT, KeyName::RIGHT_ALT},
    {SDLK_PAUSE, KeyName::PAUSE},
};

// Right only while KeyName lists each run without gaps in SDL's order: SDLK_c is 2 past SDLK_a, so
// KeyName::A + 2 must be C. A name put in the middle of a run would shift the keys after it.
KeyName offset(KeyName first, int by) {
    return KeyName(int(first) + by);
}

} // namespace

std::optional<KeyName> key_name(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return offset(KeyName::A, int(key - SDLK_a));
    // F11 and F12 are left to the table, outside this run.
    if (key >= SDLK_F1 && key <= SDLK_F10) return offset(KeyName::F1, int(key - SDLK_F1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return offset(KeyName::KEYPAD_1, int(key - SDLK_KP_1));
    for (const Named& named : NAMED)
        if (named.key == key) return named.name;
    return std::nullopt;
}

pc::KeyState key_state(Uint16 modifiers) {
    // The values go in by position: shift, control, alt, caps lock, num lock. Each of the first
    // three masks covers the left and right key, so either one sets it.
    return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
            (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_CAPS) != 0, (modifiers & KMOD_NUM) != 0};
}

} // namespace desktop
