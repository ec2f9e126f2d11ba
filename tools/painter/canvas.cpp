/*
 * Draws pictures as palette indexes: the shapes, letters and gradients all end in set, which drops
 * whatever falls off the grid. ramp fills a run of the palette and returns the Ramp that shaded
 * drawing steps through, while dither mixes neighbouring steps in a fixed 4 by 4 pattern. Later
 * drawing covers earlier, so the order of calls matters. Random's numbers follow from its state
 * alone, one step a call.
 */
#include "tools/painter/canvas.hpp"

#include "pc/font.hpp"

#include <algorithm>
#include <cmath>

namespace painter {

BYTE Ramp::at(double t) const {
    // Clamped, then rounded to the nearest step: with 16 shades from 32, t = 0.5 gives 7.5, so
    // step 8 and index 40.
    const int step = int(std::lround(std::clamp(t, 0.0, 1.0) * (count - 1)));
    return BYTE(first + step);
}

Canvas::Canvas() {
    colours[15] = {255, 255, 255};
}

Ramp Canvas::ramp(BYTE first, BYTE count, Rgb from, Rgb to) {
    for (int i = 0; i < count; ++i) {
        // A single shade takes the first colour, avoiding 0/0. Four shades from 0 to 255 come out
        // as 0, 85, 170, 255.
        const double t = count == 1 ? 0.0 : double(i) / (count - 1);
        const auto mix = [t](BYTE a, BYTE b) { return BYTE(std::lround(a + (b - a) * t)); };
        colours[std::size_t(first + i)] = {mix(from.red, to.red), mix(from.green, to.green),
                                           mix(from.blue, to.blue)};
    }
    return {first, count};
}

void Canvas::set(int x, int y, BYTE index) {
    // Both axes are tested, as an x past the edge would otherwise land in a neighbouring row.
    if (x >= 0 && x < W && y >= 0 && y < H) pixels[std::size_t(y * W + x)] = index;
}

void Canvas::fill(int x, int y, int width, int height, BYTE index) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) set(column, row, index);
}

void Canvas::frame(int x, int y, int width, int height, int thickness, BYTE index) {
    fill(x, y, width, thickness, index);
    fill(x, y + height - thickness, width, thickness, index);
    fill(x, y, thickness, height, index);
    fill(x + width - thickness, y, thickness, height, index);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, BYTE index) {
    for (int y = int(cy - ry); y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx); x <= int(cx + rx) + 1; ++x) {
            // Measured at the pixel's centre: a disc at 10 with radius 2 covers columns 8 to 11.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) set(x, y, index);
        }
}

void Canvas::disc(double cx, double cy, double r, BYTE index) {
    ellipse(cx, cy, r, r, index);
}

void Canvas::line(int x0, int y0, int x1, int y1, BYTE index) {
    // Stepping along the longer axis leaves no gaps: (0,0) to (4,2) takes y through 0, 1, 1, 2, 2.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : double(i) / steps;
        set(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), index);
    }
}

bool Canvas::dither(int x, int y, double t) {
    static constexpr int BAYER[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half keeps the ends exact: t = 0 sets no cell, 0.5 sets eight of the sixteen, 1 sets
    // them all.
    return t * 16.0 > BAYER[y & 3][x & 3] + 0.5;
}

void Canvas::ball(double cx, double cy, double r, Ramp shades) {
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
        for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            const double d2 = dx * dx + dy * dy;
            // Beyond the rim 1 - d2 is negative and has no real root.
            if (d2 > 1.0) continue;
            const double dz = std::sqrt(1.0 - d2);
            // Light comes from the upper left and the front, y growing downwards. The centre gets
            // 0.651, which over 16 shades is level 9.765: mostly step 10, some 9.
            const double light = std::clamp((-0.5 * dx - 0.6 * dy + 0.62 * dz) * 1.05, 0.0, 1.0);
            const double level = light * (shades.count - 1);
            const int base = int(level);
            const int step = base + (dither(x, y, level - base) ? 1 : 0);
            set(x, y, BYTE(shades.first + std::min(step, shades.count - 1)));
        }
}

void Canvas::vertical_gradient(int y0, int y1, Ramp shades) {
    for (int y = y0; y <= y1; ++y) {
        // The divisor is at least 1, so a gradient of one row takes the first shade.
        const double level = double(y - y0) / std::max(1, y1 - y0) * (shades.count - 1);
        const int base = int(level);
        for (int x = 0; x < W; ++x) {
            const int step = base + (dither(x, y, level - base) ? 1 : 0);
            set(x, y, BYTE(shades.first + std::min(step, shades.count - 1)));
        }
    }
}

void Canvas::text(int x, int y, std::string_view text, int scale, BYTE index) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const pc::Glyph& rows = pc::glyph(BYTE(text[i]));
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if (rows[std::size_t(gy)] & (0x80 >> gx))
                    fill(x + (int(i) * 8 + gx) * scale, y + gy * scale, scale, scale, index);
    }
}

int Canvas::ink_offset(std::string_view text, int scale) {
    if (text.empty()) return 0;
    BYTE ink = 0;
    for (BYTE row : pc::glyph(BYTE(text[0]))) ink |= row;
    // The rows ORed together show which columns have ink anywhere; the blank ones on the left are
    // counted.
    int blank = 0;
    while (blank < 8 && !(ink & (0x80 >> blank))) ++blank;
    return (blank == 8 ? 0 : blank) * scale;
}

void Canvas::title(int x, int y, std::string_view text, int scale, Ramp shading, BYTE outline) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) this->text(x + dx, y + dy, text, scale, outline);
    this->text(x + 2, y + 2, text, scale, outline); // drop shadow
    // The letters alone, so that shading leaves the outline, the shadow and the picture behind
    // untouched.
    Canvas mask;
    mask.text(x, y, text, scale, 1);
    const int height = 7 * scale; // the glyphs' ink rows
    for (int row = y; row < y + height; ++row)
        for (int column = 0; column < W; ++column)
            if (row >= 0 && row < H && mask.get(column, row)) {
                // Dividing by height, not height - 1, keeps level below the last step, so base + 1
                // never leaves the ramp.
                const double level = double(row - y) / height * (shading.count - 1);
                const int base = int(level);
                set(column, row,
                    BYTE(shading.first + base + (dither(column, row, level - base) ? 1 : 0)));
            }
}

void Canvas::key_cap(int x, int y, char letter) {
    constexpr BYTE FACE = 8, EDGE = 9, INK = 0;
    fill(x + 1, y + 1, 13, 13, INK); // outline
    // This bar and the next cross, leaving the four corner pixels unpainted for a rounded cap.
    fill(x, y + 1, 15, 13, INK);
    fill(x + 1, y, 13, 15, INK);
    fill(x + 1, y + 1, 13, 13, EDGE);
    // Two rows shorter than the edge, which shows as a rim below.
    fill(x + 1, y + 1, 13, 11, FACE);
    const char text[2] = {letter, 0};
    this->text(x + 4, y + 3, text, 1, INK);
}

std::uint32_t Random::next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Drops the low bits, which repeat soonest in a generator of this kind.
    return state_ >> 8;
}

int Random::between(int low, int high) {
    // Both ends can come up: 3 to 7 adds a remainder of 0 to 4. high must not be below low.
    return low + int(next() % std::uint32_t(high - low + 1));
}

double Random::unit() {
    return double(next() & 0xFFFF) / 65535.0;
}

} // namespace painter
