#pragma once
// The window's picture: the 320 x 200 screen at the 4:3 shape a VGA monitor gave it, each
// screen pixel a crisp block at any size.
#include "capture/capture.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace desktop {

// Scales the screen to width x height: each screen pixel a crisp block, the blocks' edges
// blended over at most one output pixel where the scale is not a whole number. It keeps its
// tables for that size, so a window scales each screen it shows without working them out again.
class Scaler {
  public:
    Scaler(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // 0x00RRGGBB words into rows of pitch words (a window's pixels), for the output rows
    // first_row to end_row - 1 and columns first_column to end_column - 1 only (out points at
    // row 0, column 0; -1 for the end: all of them).
    void scale(const capture::Frame& frame, std::uint32_t* out, int pitch, int first_row = 0,
               int end_row = -1, int first_column = 0, int end_column = -1) const;
    // The same, a large area's rows shared out among the processor's cores in bands. A window's
    // fresh pixels are pages the system fills on first touch, and it fills them several times
    // as fast from several cores at once: a new window's first picture, or a screen's.
    void scale_shared(const capture::Frame& frame, std::uint32_t* out, int pitch, int first_row = 0,
                      int end_row = -1, int first_column = 0, int end_column = -1) const;
    // The output rows, first and end, that show any of screen rows first_row to end_row - 1.
    std::pair<int, int> rows_showing(int first_row, int end_row) const;
    // The output columns, first and end, that show any of screen columns first to end - 1.
    std::pair<int, int> columns_showing(int first_column, int end_column) const;

    struct Sample { // where an output pixel looks along one axis
        int first, second;
        int blend; // how much of second, in 256ths
    };

  private:
    int width_, height_;
    std::vector<Sample> across_, down_;
};

} // namespace desktop
