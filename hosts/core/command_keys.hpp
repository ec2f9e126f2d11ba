#pragma once
// Which keys a window keeps from its platform (a browser's own keys, say): the window's keys,
// and the keys the program acts on, those whose character is one of its command letters, or,
// for an extended key (character 0), whose scan code is, as the program compares them. Every
// other key, the PC typing it or not, is left to the platform.
#include "pc/keyboard_table.hpp"

#include <string_view>

namespace core {

// letters: every character the program's key table compares a key with.
bool keeps_key(pc::KeyName key, pc::KeyState state, std::string_view letters);

} // namespace core
