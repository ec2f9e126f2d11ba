#pragma once
// The command letters of each screen and where they lead. The two programs differ only in which
// of the two tables they are built with.
#include "machine/words.hpp"

// A step of the screen flow; each screen's routine gives the step that follows it.
enum class STEP : BYTE {
    HOMESCREEN,
    INSTRUCTIONSSCREEN,
    CREDITSSCREEN,
    GAMESCREEN,
    GAMEIN,
    CHECKFAILED,
    THEENDSCREEN,
    EXIT,
};

struct COMMANDKEY {
    WORD key; // the character code; the high byte is 0
    STEP next;
};

// The keys one screen waits for, in the order a key is compared with them.
struct COMMANDKEYS {
    const COMMANDKEY* keys;
    WORD count;
};

struct KEYTABLE {
    COMMANDKEYS home;      // HOMESCREEN
    COMMANDKEYS back;      // INSTRUCTIONSSCREEN and CREDITSSCREEN, back home
    COMMANDKEYS endtohome; // THEENDSCREEN, back home
};

extern const KEYTABLE EITHERCASEKEYS; // orchard: every letter in either case
extern const KEYTABLE LOWERCASEKEYS;  // orchard-lower: lowercase letters only
