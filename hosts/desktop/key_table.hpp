#pragma once
// What DOS function 07h delivers for a key pressed on the desktop keyboard: the character and
// the PC scan code the BIOS stores (character 0 for an extended key), or nothing for a key the
// BIOS does not report without its enhanced keyboard functions.
#include "pc/pc.hpp"

#include <SDL_keycode.h>
#include <optional>

namespace desktop {

std::optional<pc::Key> dos_key(SDL_Keycode key, Uint16 modifiers);

// Keys the host keeps for itself and never types: F11 and Alt+Enter (fullscreen), F12 and
// Shift+F12 (screen capture).
enum class HostKey { NONE, FULLSCREEN, SCREENSHOT, RECORDING };
HostKey host_key(SDL_Keycode key, Uint16 modifiers);

} // namespace desktop
