#pragma once
// The program's entry. Each screen's routine gives the next step; START runs them in a loop,
// so going from screen to screen never deepens the stack.
#include "flow/keys.hpp"

// Sets the mode and runs the screens until EXIT ends the process.
[[noreturn]] void START(const KEYTABLE& table);
