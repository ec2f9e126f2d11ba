#pragma once
// The PC's monitor: where its 320 x 200 screen lies on a display of any size, in the 4:3
// shape a VGA monitor gave it, as large as fits (or each screen pixel a block of whole display
// pixels), centred, with black bars on the other sides; and which screen pixel lies under a
// point of the display.
#include "machine/words.hpp"

namespace core {

struct Letterbox {
    double x, y, width, height; // in the window's coordinates
};

// A screen pixel's block of display pixels when the scale is whole: the monitor shows a pixel
// 1.2 times as tall as wide (200 rows in the height of 240), so for each width the height is
// the whole number nearest 1.2 times it: 1x1, 2x2, 3x4, 4x5, 5x6, 6x7, 7x8, 8x10...
struct Block {
    int width, height;
    bool operator==(const Block&) const = default;
};
Block block_of_width(int width);
// The largest such block whose 320 x 200 blocks fit the window (at least 1x1).
Block whole_block(int window_width, int window_height);

// Sharp: as large as fits, 4:3. Integer: every screen pixel the same block of whole window
// pixels, the largest that fits (whole_block), centred on whole pixels; in a window too small
// for even 1x1 blocks (a window manager need not keep to the smallest size asked for), sharp.
Letterbox letterbox(int window_width, int window_height, bool whole_multiples = false);
// The letterbox on the window's whole pixels, where a window draws the picture: inside the
// window and at least one pixel each way, for a window of any size from 1x1.
struct PixelBox {
    int x, y, width, height;
    bool operator==(const PixelBox&) const = default;
};
PixelBox picture_pixels(int window_width, int window_height, bool whole_multiples = false);
// Sharp, in an area whose size need not be whole (a page's CSS pixels).
Letterbox sharp_letterbox(double area_width, double area_height);

// The screen column at position x of the window (or page), clamped to 0..319: beyond the
// picture, the nearest edge's column.
WORD column_at(double x, const Letterbox& box);
// The screen row at position y, clamped to 0..199.
WORD row_at(double y, const Letterbox& box);

} // namespace core
