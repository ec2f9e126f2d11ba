#pragma once
// A screen of one-pixel stripes, its two colours at full and a third intensity: every block's
// edge, at any scale, is an edge between them.
#include "capture/capture.hpp"

namespace fixture {

inline capture::Frame striped_frame() {
    capture::Frame frame;
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x)
            frame.pixels[std::size_t(y * pc::SCREEN_WIDTH + x)] = BYTE((x + y) % 2 ? 1 : 2);
    frame.colours[1] = {63, 0, 0};
    frame.colours[2] = {0, 21, 63};
    return frame;
}

} // namespace fixture
