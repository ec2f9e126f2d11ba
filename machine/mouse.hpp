#pragma once
// The program's routines over the mouse driver.
#include "machine/words.hpp"

struct MOUSELOCATION {
    WORD x; // the driver's horizontal position, the screen column 0 to 319
    WORD y; // the driver's vertical position (not used by the game)
};

// Resets the driver; the pointer stays hidden.
void RESETMOUSE();
// The pointer's position, without waiting.
MOUSELOCATION GETLOCATIONMOUSE();
