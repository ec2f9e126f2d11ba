#pragma once
// The program's clock: the BIOS tick count (18.2 ticks a second, back to 0 at midnight) for
// every pause, and the time of day for the random column.
#include "machine/words.hpp"

struct FULLTIME {
    WORD hours;      // 0 to 23
    WORD minutes;    // 0 to 59
    WORD seconds;    // 0 to 59
    WORD hundredths; // 0 to 99
};

// The low 16 bits of the tick count, read without waiting.
WORD GETSYSTEMTIME();
// Returns once more than n ticks have passed (at the (n + 1)-th tick boundary); differences
// are taken modulo 65536, so a wait across midnight ends at once.
void DELAY(WORD n);
// The time of day from DOS.
FULLTIME GETFULLSYSTEMTIME();
