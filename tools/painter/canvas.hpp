#pragma once
// A 320 x 200 picture of colour indices with its 256-entry colour table, and the drawing
// operations the pictures are made of.
#include "pc/pc.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace painter {

struct Rgb {
    BYTE red, green, blue;
};

// A run of colour-table entries shading evenly from one colour to another.
struct Ramp {
    BYTE first;
    BYTE count;
    BYTE at(double t) const; // the entry for t in 0..1
};

class Canvas {
  public:
    static constexpr int W = pc::SCREEN_WIDTH;
    static constexpr int H = pc::SCREEN_HEIGHT;

    std::array<Rgb, 256> colours{};
    std::array<BYTE, W * H> pixels{};

    Canvas(); // colour 0 black, colour 15 white, all pixels 0

    Ramp ramp(BYTE first, BYTE count, Rgb from, Rgb to);
    void set(int x, int y, BYTE index);
    BYTE get(int x, int y) const { return pixels[std::size_t(y * W + x)]; }
    void fill(int x, int y, int width, int height, BYTE index);
    void frame(int x, int y, int width, int height, int thickness, BYTE index);
    void disc(double cx, double cy, double r, BYTE index);
    void ellipse(double cx, double cy, double rx, double ry, BYTE index);
    void line(int x0, int y0, int x1, int y1, BYTE index);
    // A shaded ball, lit from the upper left, in the ramp's shades, dithered.
    void ball(double cx, double cy, double r, Ramp shades);
    // Rows y0..y1 shading down through the ramp, dithered.
    void vertical_gradient(int y0, int y1, Ramp shades);
    // The PC font at a whole-number scale; each line of text goes below the last.
    void text(int x, int y, std::string_view text, int scale, BYTE index);
    // Text with a one-pixel outline all round (scaled text) and a shading fill.
    void title(int x, int y, std::string_view text, int scale, Ramp fill, BYTE outline);
    static int text_width(std::string_view text, int scale) { return int(text.size()) * 8 * scale; }
    // The blank columns before the first glyph's ink: text drawn that much further left lines up
    // by its ink with other text.
    static int ink_offset(std::string_view text, int scale);
    // A key cap with its letter, w x h pixels.
    void key_cap(int x, int y, char letter);
    // A dithered choice between two entries: true where an ordered dither of level t (0..1)
    // lights the pixel.
    static bool dither(int x, int y, double t);
};

// A small deterministic generator, so every build draws the same pictures.
class Random {
  public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next();
    int between(int low, int high); // inclusive
    double unit();                  // 0..1

  private:
    std::uint32_t state_;
};

} // namespace painter
