#pragma once
// What DOS function 07h delivers for a key pressed on the desktop keyboard: the character and
// the PC scan code the BIOS stores (character 0 for an extended key), or nothing for a key the
// BIOS does not report without its enhanced keyboard functions.
#include "pc/pc.hpp"

#include <SDL_keycode.h>
#include <optional>

namespace desktop {

std::optional<pc::Key> dos_key(SDL_Keycode key, Uint16 modifiers);

// Keys the host keeps for itself and never types, all of them keys the BIOS keyboard service
// used here never delivers: F11 and Alt+Enter (fullscreen), Pause and Ctrl+F11 (pause), Ctrl+F12
// (sound off and on), F12 and Shift+F12 (screen capture).
enum class HostKey { NONE, FULLSCREEN, PAUSE, MUTE, SCREENSHOT, RECORDING };
HostKey host_key(SDL_Keycode key, Uint16 modifiers);

// Alt held while digits are typed on the keypad types the character of that code (modulo 256)
// when Alt is let go, as the BIOS does.
class AltCode {
  public:
    // A keypad digit with Alt: taken into the code (true), never typed itself.
    bool pressed(SDL_Keycode key, Uint16 modifiers);
    // An Alt key let go: the character, when digits were typed.
    std::optional<pc::Key> released(SDL_Keycode key);

  private:
    int code_ = 0;
    bool typing_ = false;
};

} // namespace desktop
