/*
 * Paints the scenery straight into a canvas, later pieces covering earlier ones, so callers must
 * work from back to front. Smooth shading comes from a fractional level within a ramp: its whole
 * part picks an entry, and its fraction is the share of pixels dithered to the next one. Trees,
 * clouds and grass take their variety from the caller's Random, so adding, dropping or reordering
 * a draw changes whatever is drawn from it afterwards.
 */
#include "tools/painter/scenes.hpp"

#include "tools/painter/trig.hpp"

#include <algorithm>
#include <cmath>

namespace painter {

void draw_sky(Canvas& c, const Palette& p, int horizon) {
    c.vertical_gradient(0, horizon, p.sky);
}

// The disc must come before the ball, which covers all but its rim: r = 12 leaves a ring about 4
// pixels wide.
void draw_sun(Canvas& c, const Palette& p, double cx, double cy, double r, BYTE glow) {
    c.disc(cx, cy, r * 1.35, glow);
    c.ball(cx, cy, r, p.sun);
}

void draw_clouds(Canvas& c, const Palette& p, Random& random, int count, int top, int bottom) {
    for (int i = 0; i < count; ++i) {
        const double cx = random.between(20, 300), cy = random.between(top, bottom);
        const double size = random.between(8, 13);
        // For size 10 the puffs' centres are 8 pixels apart, the second and fourth sit 3.5 pixels
        // higher, and the middle one is the largest.
        for (int puff = 0; puff < 5; ++puff) {
            const double px = cx + (puff - 2) * size * 0.8, py = cy - (puff % 2) * size * 0.35;
            c.ball(px, py, size * (puff == 2 ? 1.0 : 0.75), p.cloud);
        }
        c.fill(int(cx - size * 2.2), int(cy), int(size * 4.4), int(size * 0.5), p.cloud.at(0.35));
    }
}

void draw_hills(Canvas& c, Ramp shades, int base_y, double amplitude, double phase) {
    for (int x = 0; x < Canvas::W; ++x) {
        // The weights 0.6 and 0.4 add up to 1, so the crest never strays more than amplitude from
        // base_y.
        const double crest = base_y - amplitude * (0.6 * sine(x * 0.021 + phase) +
                                                   0.4 * sine(x * 0.057 + 2 * phase));
        for (int y = int(crest); y < Canvas::H; ++y) {
            // Truncating the crest can start a column just above it, where the depth would be
            // negative; the clamp holds it at 0. With 16 shades the level falls from 12 at the
            // crest to 6 twenty rows down, and to 0 from forty.
            const double depth = std::clamp((y - crest) / 40.0, 0.0, 1.0);
            const double level = (1.0 - depth) * (shades.count - 1) * 0.8;
            const int base = int(level);
            c.set(x, y, BYTE(shades.first + base + (Canvas::dither(x, y, level - base) ? 1 : 0)));
        }
    }
}

void draw_trunk(Canvas& c, Ramp bark, int left, int top, int bottom, int width) {
    for (int y = top; y <= bottom; ++y) {
        // The foot widens over the last ten rows, by 6 pixels on each side at the bottom row.
        const double flare = y > bottom - 10 ? (y - (bottom - 10)) * 0.6 : 0.0;
        const int x0 = left - int(flare), x1 = left + width + int(flare);
        for (int x = x0; x < x1; ++x) {
            const double across = double(x - x0) / std::max(1, x1 - x0);
            double light = 0.85 - across * 0.7;
            // At any height one column in 11 is darkened, and the pattern moves three columns to
            // the right every five rows, so the furrows slant.
            if ((x * 7 + y / 5) % 11 == 0) light -= 0.25; // furrows in the bark
            // A furrow near the right edge can bring the light below 0; unclamped, that would pick
            // an entry before the ramp.
            const double level = std::clamp(light, 0.0, 1.0) * (bark.count - 1);
            const int base = int(level);
            c.set(x, y, BYTE(bark.first + base + (Canvas::dither(x, y, level - base) ? 1 : 0)));
        }
    }
}

void draw_canopy(Canvas& c, const Palette& p, Random& random, double cx, double cy, double r,
                 bool with_apples) {
    c.ball(cx, cy + r * 0.1, r, {p.leaves.first, 12}); // the dark inside of the crown
    const int clusters = int(r * 1.4);
    for (int i = 0; i < clusters; ++i) {
        // The square root spreads the clusters evenly over the crown's area; a plain random radius
        // would crowd them at the centre.
        const double angle = random.unit() * 6.2832, reach = std::sqrt(random.unit()) * r * 0.8;
        const double bx = cx + cosine(angle) * reach, by = cy + sine(angle) * reach * 0.85;
        const double height = std::clamp(0.5 - (by - cy) / (2 * r), 0.0, 1.0); // lighter on top
        // The offset comes off the count as well, so the shortened ramp still ends at the lightest
        // leaf. A cluster level with cy has height 0.5 and offset 9, which leaves entries 57 to
        // 79.
        const int offset = int(4 + height * 10);
        c.ball(bx, by, r * (0.28 + random.unit() * 0.18),
               {BYTE(p.leaves.first + offset), BYTE(p.leaves.count - offset)});
    }
    // Without apples fewer random numbers are used, so this flag also alters later pieces that
    // share the generator.
    if (!with_apples) return;
    for (int i = 0; i < int(r / 3); ++i) {
        const double angle = random.unit() * 6.2832, reach = std::sqrt(random.unit()) * r * 0.75;
        c.ball(cx + cosine(angle) * reach, cy + sine(angle) * reach * 0.8, 2.2, p.apple);
    }
}

void draw_tree(Canvas& c, const Palette& p, Random& random, int cx, int ground, int size,
               bool with_apples) {
    const int trunk_width = std::max(2, size / 4);
    // For size 26 the trunk's top is 52 rows above the ground and the crown's centre 57, so the
    // crown, drawn second, hides the top.
    draw_trunk(c, p.bark, cx - trunk_width / 2, ground - size * 2, ground, trunk_width);
    draw_canopy(c, p, random, cx, ground - size * 2.2, size, with_apples);
}

void draw_grass(Canvas& c, const Palette& p, Random& random, int top, bool flowers) {
    const Ramp grass{BYTE(p.leaves.first + 6), 14};
    for (int y = top; y < Canvas::H; ++y) {
        // The ground darkens downwards: with top at 150, the level is 13 in that row and 6.5 in
        // row 175. top must be less than Canvas::H.
        const double level = (1.0 - double(y - top) / (Canvas::H - top)) * (grass.count - 1);
        const int base = int(level);
        for (int x = 0; x < Canvas::W; ++x)
            c.set(x, y, BYTE(grass.first + base + (Canvas::dither(x, y, level - base) ? 1 : 0)));
    }
    for (int i = 0; i < 900; ++i) { // blades, a shade lighter or darker than the ground
        const int x = random.between(0, Canvas::W - 1), y = random.between(top + 2, Canvas::H - 1);
        // The pixel read here was painted from the leaf ramp, by the loop above or by an earlier
        // blade, so subtracting its first entry gives a shade number. The clamp keeps a step of 3
        // inside the ramp.
        const int shade = std::clamp(c.get(x, y) - p.leaves.first + (random.next() % 2 ? 3 : -3), 0,
                                     p.leaves.count - 1);
        // Drawn one after the other: a call's arguments are drawn in an order each compiler picks.
        const int height = random.between(1, 3), lean = random.between(-1, 1);
        c.line(x, y, x + lean, y - height, BYTE(p.leaves.first + shade));
    }
    if (!flowers) return;
    for (int i = 0; i < 24; ++i) {
        const int x = random.between(2, Canvas::W - 3), y = random.between(top + 1, top + 7);
        c.set(x, y, i % 3 ? WHITE : CREAM);
        c.set(x, y - 1, p.sun.at(0.6));
    }
}

void draw_board(Canvas& c, const Palette& p, int x, int y, int width, int height) {
    c.fill(x - 1, y - 1, width + 2, height + 2, BLACK);
    for (int row = y; row < y + height; ++row) {
        const int plank = (row - y) / 12;
        for (int column = x; column < x + width; ++column) {
            // The plank number shifts the wave, so the grain does not run on from one plank to the
            // next. The light stays between 0.43 and 0.67.
            double light = 0.55 + 0.12 * sine(column * 0.09 + plank * 2.1 + sine(row * 0.5));
            if ((row - y) % 12 == 11) light = 0.15; // the gap between planks
            const double level = light * (p.bark.count - 1);
            const int base = int(level);
            c.set(column, row,
                  BYTE(p.bark.first + base + (Canvas::dither(column, row, level - base) ? 1 : 0)));
        }
    }
    c.frame(x, y, width, height, 1, p.bark.at(0.95));
    // The nails sit 4 pixels in from each side; the last column is x + width - 1, hence the 5.
    for (int nx : {x + 4, x + width - 5})
        for (int ny : {y + 4, y + height - 5}) c.set(nx, ny, LIGHT_GREY);
}

void draw_parchment(Canvas& c, const Palette& p, int x, int y, int width, int height) {
    c.fill(x + 3, y + 3, width, height, DARK_GREY); // shadow
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) {
            // Distance to the nearest side, in tenths: the sheet is darkest at its border and
            // reaches full light ten pixels in.
            const double edge =
                std::min({column - x, x + width - 1 - column, row - y, y + height - 1 - row}) /
                10.0;
            const double level = (0.55 + 0.45 * std::min(edge, 1.0)) * (p.parchment.count - 1);
            const int base = int(level);
            // Full light is already the ramp's last shade, so the min keeps a dither step from
            // running past it.
            c.set(column, row,
                  BYTE(p.parchment.first +
                       std::min(p.parchment.count - 1,
                                base + (Canvas::dither(column, row, level - base) ? 1 : 0))));
        }
    c.frame(x, y, width, height, 1, INK);
}

void draw_basket(Canvas& c, const Palette& p, int x, int y, int width, int height,
                 bool with_apples) {
    // The apples go in first so that the basket's body and rim hide their lower parts.
    if (with_apples)
        for (int i = 0; i < width / 6; ++i)
            c.ball(x + 5 + i * 6 + (i % 2), y + 1 - (i % 3), 4, p.apple);
    for (int row = 0; row < height; ++row) {
        // The sides step inwards towards the bottom: at height 16 the inset is 0 for rows 0 to 5,
        // 1 for rows 6 to 10, then 2.
        const int inset = row * 3 / height;
        for (int column = inset; column < width - inset; ++column) {
            const bool weave = ((column / 3) + (row / 3)) % 2 == 0;
            const double light = (weave ? 0.8 : 0.5) - 0.3 * row / height;
            c.set(x + column, y + row, p.wicker.at(light));
        }
    }
    c.fill(x - 1, y, width + 2, 2, p.wicker.at(0.95)); // the rim
}

void draw_page(Canvas& c, const Palette& p, Random& random, std::string_view title) {
    draw_sky(c, p, 160);
    draw_grass(c, p, random, 160, false);
    // The crowns reach below row 32 and past column 18, so the title and parchment have to follow
    // them.
    draw_canopy(c, p, random, 9, 9, 29, true);
    draw_canopy(c, p, random, 311, 9, 29, true);
    c.title((Canvas::W - Canvas::text_width(title, 2)) / 2, 8, title, 2, p.title_red, BLACK);
    draw_parchment(c, p, 18, 32, 284, 140);
}

void centred_text(Canvas& c, int y, std::string_view text, int scale, BYTE index, BYTE shadow) {
    const int x = (Canvas::W - Canvas::text_width(text, scale)) / 2;
    c.text(x + 1, y + 1, text, scale, shadow);
    c.text(x, y, text, scale, index);
}

// Where a label's ink starts, from the key cap's left edge, whatever its first letter.
constexpr int LABEL_GAP = 20;

void key_line(Canvas& c, int x, int y, char key, std::string_view label, BYTE index) {
    c.key_cap(x, y, key);
    // Taking off the blank columns puts the ink itself at x + 20: a first letter with one blank
    // column is drawn from x + 19.
    const int left = x + LABEL_GAP - Canvas::ink_offset(label, 1);
    c.text(left + 1, y + 4, label, 1, BLACK);
    c.text(left, y + 3, label, 1, index);
}

} // namespace painter
