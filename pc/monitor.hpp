#pragma once
// The PC's monitor: where its 320 x 200 screen lies on a display of any size, in the 4:3
// shape a VGA monitor gave it, as large as fits (or whole multiples of its size), centred, with
// black bars on the other sides; and which screen pixel lies under a point of the display.
#include "machine/words.hpp"

namespace pc {

struct Letterbox {
    double x, y, width, height; // in the window's coordinates
};

// Sharp: as large as fits. Integer: the largest whole multiple of 320 x 240 that fits (at least
// 1), centred.
Letterbox letterbox(int window_width, int window_height, bool whole_multiples = false);

// The screen column under the pointer at window pixel x (its centre), clamped to 0..319.
WORD pointer_column(int x, const Letterbox& box);
// The screen row under the pointer at window pixel y, clamped to 0..199.
WORD pointer_row(int y, const Letterbox& box);

} // namespace pc
