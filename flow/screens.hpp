#pragma once
// The menu screens, each giving the step that follows it, and the routines the game shares
// with them.
#include "flow/keys.hpp"
#include "machine/words.hpp"

// Selects the 320 x 200, 256-colour mode: blank screen, default colours, cursor at row 0, col 0.
void GRAPHICMODE();
// Waits for a key and gives its character code (high byte 0); extended keys give 0, then the scan
// code.
WORD INPUTKEY();
// Reads keys until one of the command keys arrives, ignoring all others; gives where it leads.
STEP WAITFORCOMMAND(COMMANDKEYS commands);

STEP HOMESCREEN(const KEYTABLE& table);
STEP INSTRUCTIONSSCREEN(const KEYTABLE& table);
STEP CREDITSSCREEN(const KEYTABLE& table);
// Sets the mode again and ends the process with exit code 0.
[[noreturn]] void EXIT();
