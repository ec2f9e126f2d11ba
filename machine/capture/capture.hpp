#pragma once
// Pictures of the PC's screen for people: a screen shown at the 4:3 shape a VGA monitor gave
// its 320 x 200 mode, written as PNG, and animated GIFs whose every frame keeps its own
// 256-colour table.
#include "machine/pc/pc.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace capture {

// One complete screen: video memory and the colour table it was shown with.
struct Frame {
    std::array<BYTE, pc::SCREEN_BYTES> pixels{};
    pc::ColourTable colours{};
};
Frame frame_of(const pc::Machine& pc);

// 6-bit colour register values to 8 bits, 63 becoming 255.
constexpr BYTE eight_bits(BYTE six_bits) {
    return BYTE((six_bits << 2) | (six_bits >> 4));
}

struct Image {
    int width = 0, height = 0;
    std::vector<BYTE> rgb; // width * height * 3, top row first
};

// Scales the screen to width x height: each screen pixel a crisp block, the blocks' edges
// blended over at most one output pixel where the scale is not a whole number. It keeps its
// tables for that size, so a window scales each screen it shows without working them out again.
class Scaler {
  public:
    Scaler(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // 0x00RRGGBB words into rows of pitch words (a window's pixels), for the output rows
    // first_row to end_row - 1 only (out points at row 0).
    void scale(const Frame& frame, std::uint32_t* out, int pitch, int first_row = 0,
               int end_row = -1) const;
    // The output rows, first and end, that show any of screen rows first_row to end_row - 1.
    std::pair<int, int> rows_showing(int first_row, int end_row) const;

    struct Sample { // where an output pixel looks along one axis
        int first, second;
        int blend; // how much of second, in 256ths
    };

  private:
    int width_, height_;
    std::vector<Sample> across_, down_;
};

// The whole screen at width x height, as RGB bytes.
Image scaled(const Frame& frame, int width, int height);

bool write_png(const std::string& path, const Image& image);

// An animated GIF at a fixed size; each frame is the screen scaled by whole pixels (nearest)
// with its own colour table.
class GifRecorder {
  public:
    GifRecorder(const std::string& path, int width, int height);
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;
    bool ok() const;
    // Adds a frame shown for delay_cs hundredths of a second.
    void add(const Frame& frame, int delay_cs);
    // Writes the file; false when it could not be written.
    bool close();

  private:
    struct File;
    std::unique_ptr<File> file_;
    int width_, height_;
};

} // namespace capture
