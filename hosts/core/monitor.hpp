#pragma once
// The PC's monitor: where its 320 x 200 screen lies on a display of any size, in the 4:3
// shape a VGA monitor gave it, as large as fits (or whole multiples of its size), centred, with
// black bars on the other sides; and which screen pixel lies under a point of the display.
#include "machine/words.hpp"

namespace core {

struct Letterbox {
    double x, y, width, height; // in the window's coordinates
};

// Sharp: as large as fits. Integer: the largest whole multiple of 320 x 240 that fits (at least
// 1), centred.
Letterbox letterbox(int window_width, int window_height, bool whole_multiples = false);

// The screen column at position x of the window (or page), clamped to 0..319: beyond the
// picture, the nearest edge's column.
WORD column_at(double x, const Letterbox& box);
// The screen row at position y, clamped to 0..199.
WORD row_at(double y, const Letterbox& box);
// The same for the pointer at window pixel x or y, taken at the pixel's centre.
WORD pointer_column(int x, const Letterbox& box);
WORD pointer_row(int y, const Letterbox& box);

} // namespace core
