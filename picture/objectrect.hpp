#pragma once
#include "machine/words.hpp"

// A filled rectangle of the playfield; a width or height of 0 is not drawn.
struct OBJECTRECT {
    WORD x;      // left column
    WORD y;      // top row
    WORD width;  // pixels
    WORD height; // pixels
    WORD colour; // the low byte is a colour-table index
};
