#pragma once
// The browser's keys as the PC's: KeyboardEvent.key names what a key types in the reader's
// layout (so letters follow it), KeyboardEvent.code the keypad's keys and the Alt keys.
#include "pc/keyboard_table.hpp"

#include <optional>
#include <string_view>

namespace web {

std::optional<pc::KeyName> key_name(std::string_view key, std::string_view code);

} // namespace web
