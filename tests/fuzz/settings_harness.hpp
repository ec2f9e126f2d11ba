#pragma once
// What must hold for any settings file, however it was written: it is read without harm; the
// settings the game remembers, written into it, read back as written; other lines stay as they
// were, every one of them, in their order; and writing the same again changes nothing.
#include <string>
#include <string_view>

namespace fuzz {

// False, with what went wrong, when the text breaks one of those rules.
bool settings_round_trip(std::string_view text, std::string& failure);

} // namespace fuzz
