#pragma once
// What a window host draws over the picture and never into the PC's screen: a notice for the
// player (a screenshot's path, a file that could not be written) and the sign that a recording
// is going on. Drawn in the PC's own 8 x 8 letters, each letter's pixel a square block of the
// window's pixels, so that it reads the same at any window size; a capture takes the PC's
// screen, so it never holds them.
#include "hosts/core/window_fit.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// A picture to lay over the window's, in 0xAARRGGBB words (straight alpha), top row first.
struct Overlay {
    int x = 0, y = 0; // its top left corner, in the window's pixels
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int column, int row) const {
        return argb[std::size_t(row) * std::size_t(width) + std::size_t(column)];
    }
};

inline constexpr std::uint32_t OVERLAY_TEXT = 0xFFFFFFFF;       // white
inline constexpr std::uint32_t OVERLAY_BACKGROUND = 0xC0000000; // black, three quarters opaque
inline constexpr std::uint32_t RECORDING_RED = 0xFFE02020;
inline constexpr int NOTICE_LINES = 5; // at most; a longer notice ends in "..."

// How many window pixels each letter pixel takes over a picture this tall: a letter about as
// large as half the PC's own, at least one pixel.
int overlay_scale(int picture_height);

// The text in lines of at most columns letters: at its line breaks, and where a line is too
// long after the last space or "/" that fits (a word longer than a line is cut); at most
// NOTICE_LINES lines, the last one ending in "..." when the text goes on.
std::vector<std::string> notice_lines(const std::string& text, int columns);

// The notice over the picture (an area of the window's pixels): its lines in a dark box along
// the picture's top edge, across as much of its width as they take, below the recording's sign
// while there is one. Not at the bottom, where the bucket is.
Overlay notice_overlay(const std::string& text, const Area& picture, bool recording = false);

// The recording sign: a red dot and "REC" in a dark box at the picture's top right corner.
Overlay recording_overlay(const Area& picture);

} // namespace core
