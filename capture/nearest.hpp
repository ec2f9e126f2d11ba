#pragma once
// The one rule by which a capture of any size takes its pixels from the screen, for pictures and
// recordings alike: an output pixel shows the screen pixel it begins in.
#include "capture/capture.hpp"

#include <vector>

namespace capture {

// The screen pixel (along one side, screen_size of them) that output pixel `at` of `size` shows.
constexpr int screen_pixel(int at, int size, int screen_size) {
    return at * screen_size / size;
}

// The first output pixel of `size` that shows screen pixel `screen` or one after it: where the
// block of screen pixel `screen` begins, and size for the screen's end.
constexpr int first_showing(int screen, int size, int screen_size) {
    return (screen * size + screen_size - 1) / screen_size;
}

// The whole screen at width x height in its colour indices, top row first.
std::vector<BYTE> screen_indices(const Frame& frame, int width, int height);
// The same into indices, which keeps its memory from one screen to the next.
void screen_indices(const Frame& frame, int width, int height, std::vector<BYTE>& indices);

} // namespace capture
