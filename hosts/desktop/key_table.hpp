#pragma once
// The desktop keyboard as the PC's: each SDL key by the name of the PC key it stands for, and
// the shift keys and locks as the PC keyboard's state. What a key then types, or whether the
// host keeps it, is the PC keyboard table's to say.
#include "hosts/core/host_keys.hpp"

#include <SDL_keycode.h>
#include <optional>

namespace desktop {

using core::HostKey;

// The PC key an SDL key stands for (by the character it types, so that letters follow the
// desktop's layout); nothing for a key the PC keyboard has not.
std::optional<pc::KeyName> key_name(SDL_Keycode key);
pc::KeyState key_state(Uint16 modifiers);

// What DOS function 07h delivers for the key, through the PC keyboard table.
std::optional<pc::Key> dos_key(SDL_Keycode key, Uint16 modifiers);
HostKey host_key(SDL_Keycode key, Uint16 modifiers);

} // namespace desktop
