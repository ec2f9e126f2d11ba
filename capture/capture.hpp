#pragma once
// Pictures of the PC's screen for people: a screen written as PNG, and animated GIFs whose every
// frame keeps its own 256-colour table.
#include "pc/pc.hpp"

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
Frame frame_of(const pc::Hardware& pc);

// 6-bit colour register values to 8 bits, 63 becoming 255.
constexpr BYTE eight_bits(BYTE six_bits) {
    return BYTE((six_bits << 2) | (six_bits >> 4));
}

struct Image {
    int width = 0, height = 0;
    std::vector<BYTE> rgb; // width * height * 3 (4 with alpha), top row first
    bool alpha = false;    // each pixel is red, green, blue and alpha
};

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
