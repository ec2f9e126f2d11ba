#pragma once
// The program's screens as a host tells them apart (hosts/core/screen_up.hpp): each one's
// picture and the command letters it waits for, from the key table the program is built with.
#include "flow/keys.hpp"
#include "hosts/core/screen_up.hpp"

#include <vector>

// Home, the instructions, the credits, the game (which takes no command) and its end.
std::vector<core::ProgramScreen> program_screens(const KEYTABLE& table);
