#pragma once
// The desktop keyboard as the PC's: each SDL key by the name of the PC key it stands for, and
// the shift keys and locks as the PC keyboard's state, which the window loop is handed. Whether
// the window keeps a key is the host core's to say (hosts/core/host_keys.hpp), and what it types
// the PC keyboard table's.
#include "pc/keyboard_table.hpp"

#include <SDL_keycode.h>
#include <optional>

namespace desktop {

// The PC key an SDL key stands for (by the character it types, so that letters follow the
// desktop's layout); nothing for a key the PC keyboard has not.
std::optional<pc::KeyName> key_name(SDL_Keycode key);
pc::KeyState key_state(Uint16 modifiers);

} // namespace desktop
