#pragma once
// The program's entry and the menu screens. Each screen's routine gives the next step; START
// runs them in a loop, so going from screen to screen never deepens the stack.
#include "flow/keys.hpp"
#include "machine/words.hpp"

// The entry: sets the mode and runs the screens until EXIT ends the process.
[[noreturn]] void START(const KEYTABLE& keys);
// Selects the 320 x 200, 256-colour mode: blank screen, default colours, cursor at row 0, col 0.
void GRAPHICMODE();
// Waits for a key and gives its character code (high byte 0); extended keys give 0, then the scan
// code.
WORD INPUTKEY();
// Reads keys until one of the command keys arrives, ignoring all others; gives where it leads.
STEP WAITFORCOMMAND(COMMANDKEYS commands);

STEP HOMESCREEN(const KEYTABLE& keys);
STEP INSTRUCTIONSSCREEN(const KEYTABLE& keys);
STEP CREDITSSCREEN(const KEYTABLE& keys);
// Sets the mode again and ends the process with exit code 0.
[[noreturn]] void EXIT();
