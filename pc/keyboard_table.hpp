#pragma once
// The PC's keyboard: its keys by the names printed on them (a US layout), and what the BIOS
// keyboard service used here stores for a key pressed with the shift keys and locks as they
// are: the character and scan code that DOS function 07h delivers (character 0 for an extended
// key), or nothing for a key it does not report without its enhanced functions. Every host
// names the keys it is given by these names, so that one table serves them all.
#include "pc/pc.hpp"

#include <optional>

namespace pc {

// clang-format off
enum class KeyName : BYTE {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    DIGIT_0, DIGIT_1, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9,
    MINUS, EQUALS, LEFT_BRACKET, RIGHT_BRACKET, SEMICOLON, APOSTROPHE, GRAVE, BACKSLASH, COMMA,
    PERIOD, SLASH, SPACE,
    ENTER, ESCAPE, BACKSPACE, TAB,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    HOME, UP, PAGE_UP, LEFT, RIGHT, END, DOWN, PAGE_DOWN, INSERT, DELETE,
    KEYPAD_0, KEYPAD_1, KEYPAD_2, KEYPAD_3, KEYPAD_4, KEYPAD_5, KEYPAD_6, KEYPAD_7, KEYPAD_8,
    KEYPAD_9, KEYPAD_PERIOD, KEYPAD_ENTER, KEYPAD_PLUS, KEYPAD_MINUS, KEYPAD_MULTIPLY,
    KEYPAD_DIVIDE,
    LEFT_ALT, RIGHT_ALT, PAUSE,
};
// clang-format on

struct KeyState {
    bool shift = false, ctrl = false, alt = false, caps_lock = false, num_lock = false;
};

std::optional<Key> bios_key(KeyName key, KeyState state);

// Alt held while digits are typed on the keypad types the character of that code (modulo 256)
// when Alt is let go, as the BIOS does.
class AltCode {
  public:
    // A keypad digit with Alt: taken into the code (true), never typed itself.
    bool pressed(KeyName key, KeyState state);
    // An Alt key let go: the character, when digits were typed.
    std::optional<Key> released(KeyName key);

  private:
    int code_ = 0;
    bool typing_ = false;
};

} // namespace pc
