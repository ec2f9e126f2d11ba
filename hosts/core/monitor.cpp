/*
 * Places the picture in a window in 4:3 shape and maps window positions back to its columns and
 * rows. letterbox chooses between blocks of whole pixels and an exact fit, picture_pixels rounds
 * its result, and column_at and row_at undo the placing for the box they are given.
 */
#include "hosts/core/monitor.hpp"

#include "pc/pc.hpp"

#include <algorithm>
#include <cmath>

namespace core {

Block block_of_width(int width) {
    // A width of 3 gives 41 / 10 = 4, and 5 gives 65 / 10 = 6.
    return {width, (width * 12 + 5) / 10}; // 1.2 times, to the nearest (never a half)
}

// Takes the largest block that fits both ways. For 320 x 200 in a 1920 x 1080 window, 4 by 5 fits
// (1280 x 1000) and 5 by 6 is too high (1200). The 1 by 1 start isn't tested, so letterbox checks
// the window's size first.
Block whole_block(int window_width, int window_height) {
    Block block{1, 1};
    for (int width = 2; width * pc::SCREEN_WIDTH <= window_width; ++width) {
        const Block larger = block_of_width(width);
        if (larger.height * pc::SCREEN_HEIGHT > window_height) break;
        block = larger;
    }
    return block;
}

Letterbox sharp_letterbox(double w, double h) {
    // Cross-multiplied to compare w / h with 4 / 3 without dividing by h. 1920 x 1080 gives a
    // picture 1440 wide with bars of 240.
    if (w * 3 > h * 4) return {(w - h * 4 / 3) / 2, 0, h * 4 / 3, h}; // bars left and right
    return {0, (h - w * 3 / 4) / 2, w, w * 3 / 4};                    // bars above and below
}

Letterbox letterbox(int window_width, int window_height, bool whole_multiples) {
    if (whole_multiples && window_width >= pc::SCREEN_WIDTH && window_height >= pc::SCREEN_HEIGHT) {
        const Block block = whole_block(window_width, window_height);
        const int width = block.width * pc::SCREEN_WIDTH, height = block.height * pc::SCREEN_HEIGHT;
        // on whole pixels, so that every block's edges fall between pixels
        return {double((window_width - width) / 2), double((window_height - height) / 2),
                double(width), double(height)};
    }
    return sharp_letterbox(window_width, window_height);
}

PixelBox picture_pixels(int window_width, int window_height, bool whole_multiples) {
    const Letterbox box = letterbox(window_width, window_height, whole_multiples);
    const auto whole = [](double at, int limit) {
        return std::clamp(int(std::lround(at)), 0, std::max(0, limit - 1));
    };
    const int x = whole(box.x, window_width), y = whole(box.y, window_height);
    // At least one pixel each way, even for an empty window; the inner max keeps the upper limit
    // from falling below 1, which std::clamp requires.
    return {x, y, std::clamp(int(std::lround(box.width)), 1, std::max(1, window_width - x)),
            std::clamp(int(std::lround(box.height)), 1, std::max(1, window_height - y))};
}

namespace {
WORD screen_position(double position, double start, double length, int screen_size) {
    if (!(length > 0)) return 0; // a window of no size
    const double at = std::floor((position - start) * screen_size / length);
    // Written as a negation so that a NaN also gives 0 and never reaches the conversion to WORD.
    if (!(at > 0)) return 0; // before the picture
    return WORD(std::min(at, double(screen_size - 1)));
}
} // namespace

WORD column_at(double x, const Letterbox& box) {
    return screen_position(x, box.x, box.width, pc::SCREEN_WIDTH);
}

WORD row_at(double y, const Letterbox& box) {
    return screen_position(y, box.y, box.height, pc::SCREEN_HEIGHT);
}

} // namespace core
